#include "uninstall/removal_scope.h"

#include <algorithm>

#include "base/exceptions.h"
#include "platform/portable/ini_text.h"
#include "platform/windows_path.h"
#include "setup/uninstall_log_sections.h"

namespace trevosa::uninstall {

// Full, upper case, without a trailing backslash: "c:\a\.\B\" and "C:\A\b" are one directory.
String RemovalScope::Normal(const String& path) {
  auto resolved = ResolveWindowsPath(path, "C:\\");
  String full = resolved ? FormatWindowsPath(*resolved) : path;
  if (full.size() > 3) full = ExcludeTrailingBackslash(full);
  return UpperCaseAZ(full);
}

RemovalScope RemovalScope::Read(Services& services, const String& log_path) {
  RemovalScope scope;
  // One read of the whole log, every section taken from it as the profile service would give
  // it: reads of one section at a time would each fail alone and a failed one would look like
  // an empty section (no [Files]: nothing to remove, and the log and the registration go). The
  // ownership sections hold one key per installed file, beyond the profile service's 16 KB list
  // of names.
  String text;
  try {
    text = services.files.ReadFileIfExists(log_path);
  } catch (const Exception& e) {
    scope.read_error_ = ErrorText(e);
  }
  IniText ini(text);
  scope.files = ini.KeyNames(install::kFilesSection);
  scope.folders = ini.KeyNames(install::kFolderSection);
  scope.registry = ini.KeyNames(install::kRegistrySection);
  scope.title = ini.GetUnquoted(install::kNameSection, install::kTitleKey).value_or("");
  std::vector<String> installed = ini.KeyNames(install::kInstalledFilesSection);
  for (const String& f : installed) scope.AddInstalledFile(f);
  for (const String& d : ini.KeyNames(install::kCreatedFoldersSection)) scope.AddCreatedFolder(d);
  scope.created_keys = ini.KeyNames(install::kCreatedKeysSection);
  for (const String& f : scope.files)
    if (!IsMask(f) && IsFullPath(f)) scope.exact_files_.insert(Normal(f));
  for (const std::vector<String>* keys : {&scope.files, &installed}) {
    for (const String& f : *keys) {
      const bool full = IsFullPath(IsMask(f) ? ExtractFilePath(f) : f);
      auto& unowned = scope.unowned_paths_;
      if (!full && std::find(unowned.begin(), unowned.end(), f) == unowned.end()) unowned.push_back(f);
    }
  }
  return scope;
}

// Only full paths enter the sets: "\APP\SUB" would otherwise be read on drive C: and name a
// directory the log never named.
void RemovalScope::AddInstalledFile(const String& path) {
  records_ownership_ = true;
  if (IsFullPath(path)) installed_files_.insert(Normal(path));
}

void RemovalScope::AddCreatedFolder(const String& directory) {
  if (IsFullPath(directory)) created_folders_.emplace(Normal(directory), ExcludeTrailingBackslash(directory));
}

bool RemovalScope::IsMask(const String& key) { return ExtractFileName(key).find_first_of("*?") != String::npos; }

bool RemovalScope::IsFullPath(const String& path) {
  return path.size() >= 3 && path[1] == ':' && path[2] == '\\' &&
         ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z'));
}

bool RemovalScope::MayDeleteFile(const String& path) const {
  if (!IsFullPath(path)) return false;
  return (records_ownership_ ? installed_files_ : exact_files_).count(Normal(path)) > 0;
}

bool RemovalScope::WasCreated(const String& directory) const {
  return IsFullPath(directory) && records_ownership_ && created_folders_.count(Normal(directory)) > 0;
}

std::vector<String> RemovalScope::CreatedFolders() const {
  std::vector<String> created;
  for (const auto& [normal, as_logged] : created_folders_) created.push_back(as_logged);
  std::sort(created.begin(), created.end());
  return created;
}

std::vector<String> RemovalScope::UnnamedCreatedFoldersDeepestFirst() const {
  std::unordered_set<String> named;
  for (const String& d : folders) named.insert(Normal(d));
  std::vector<String> unnamed;
  for (const auto& [normal, as_logged] : created_folders_)
    if (!named.count(normal)) unnamed.push_back(as_logged);
  auto depth = [](const String& path) { return std::count(path.begin(), path.end(), '\\'); };
  std::sort(unnamed.begin(), unnamed.end(), [&](const String& a, const String& b) {
    return depth(a) != depth(b) ? depth(a) > depth(b) : a < b;
  });
  return unnamed;
}

}  // namespace trevosa::uninstall
