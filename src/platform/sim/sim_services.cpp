#include "platform/sim/sim_services.h"

#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/portable/ini_text.h"
#include "platform/shell_link_format.h"
#include "platform/sim/command_line.h"
#include "platform/sim/console_code_page.h"
#include "platform/sim/machine_settings.h"

namespace trevosa::sim {

// ---- profile files ----

String SimProfileStore::Resolve(const String& file) {
  // A bare name such as WIN.INI lands in the Windows directory, while C:\X.INI and \X.INI are
  // taken as they stand. SUB\X.INI is not absolute either, so it also goes under the Windows
  // directory.
  bool absolute = (file.size() >= 2 && file[1] == ':') || StartsWith(file, "\\");
  return absolute ? file : files_.GetWindowsDirectory() + "\\" + file;
}

// A file that cannot be read reads as empty: every key gives its default, as with the service.
String SimProfileStore::Load(const String& path) {
  try {
    return files_.ReadFileIfExists(path);
  } catch (const Exception&) {
    return String();
  }
}

String SimProfileStore::GetString(const String& file, const String& section, const String& key,
                                  const String& def) {
  return ProfileString(IniText(Load(Resolve(file))), section, key, def);
}

// A file that is there and cannot be read is not written: the write would replace its other
// entries by nothing, and the service reports the failure instead.
template <typename Edit>
bool SimProfileStore::Modify(const String& file, Edit edit) {
  // The plan is asked even for an edit that turns out to change nothing.
  if (faults_.Next(FaultKind::ProfileWrite) != OsError::None) return false;
  String path = Resolve(file);
  try {
    // Load will not do here, because it turns a read failure into empty text; the exception has to
    // reach the handler below.
    IniText ini(files_.ReadFileIfExists(path));
    // An edit that returns false leaves the file unwritten, and uncreated if it was absent, yet
    // the call still succeeds.
    if (!edit(ini)) return true;
    files_.WriteWholeFile(path, ini.Text());
    return true;
  } catch (const Exception&) {
    return false;
  }
}

bool SimProfileStore::WriteString(const String& file, const String& section, const String& key,
                                  const String& value) {
  return Modify(file, [&](IniText& ini) {
    ini.Set(section, key, value);
    return true;
  });
}

bool SimProfileStore::DeleteKey(const String& file, const String& section, const String& key) {
  return Modify(file, [&](IniText& ini) { return ini.DeleteKey(section, key); });
}

bool SimProfileStore::DeleteSection(const String& file, const String& section) {
  return Modify(file, [&](IniText& ini) { return ini.DeleteSection(section); });
}

std::vector<String> SimProfileStore::GetKeyNames(const String& file, const String& section) {
  return ProfileKeyNames(IniText(Load(Resolve(file))), section);
}

// ---- registry ----

SimRegistry::SimRegistry(std::filesystem::path file, FaultPlan& faults) : file_(std::move(file)), faults_(faults) {
  // Without a file the tree stays as constructed; the file itself first appears with the first
  // Save.
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  tree_ = ParseRegedit4(text.str());
}

void SimRegistry::Save() const {
  std::ofstream out(file_, std::ios::binary | std::ios::trunc);
  out << FormatRegedit4(tree_);
}

// Walks down from the root one path component at a time and gives null at the first one missing.
// The result points into the live tree, so a change made through it reaches the disk only when
// Save runs.
RegKey* SimRegistry::Find(RegRoot root, const String& path) {
  RegKey* key = &tree_.Root(root);
  for (const String& part : SplitKeyPath(path)) {
    key = key->Find(part);
    if (!key) return nullptr;
  }
  return key;
}

bool SimRegistry::KeyExists(RegRoot root, const String& path) { return Find(root, path) != nullptr; }

bool SimRegistry::CreateKey(RegRoot root, const String& path) {
  if (faults_.Next(FaultKind::RegistryWrite) != OsError::None) return false;
  RegKey* key = &tree_.Root(root);
  // Each missing level is added on the way, so A\B\C can be created without A or A\B. A key that
  // already exists is kept, and the call still succeeds.
  for (const String& part : SplitKeyPath(path)) key = &key->FindOrAdd(part);
  Save();
  return true;
}

std::optional<RegValue> SimRegistry::QueryValue(RegRoot root, const String& path, const String& name) {
  RegKey* key = Find(root, path);
  if (!key) return std::nullopt;
  const RegValue* v = key->Value(name);
  if (!v) return std::nullopt;
  return *v;
}

bool SimRegistry::SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) {
  if (faults_.Next(FaultKind::RegistryWrite) != OsError::None) return false;
  // Unlike CreateKey, this adds no missing keys: the key has to exist before a value can be set in
  // it.
  RegKey* key = Find(root, path);
  if (!key) return false;
  key->SetValue(name, value);
  Save();
  return true;
}

bool SimRegistry::DeleteValue(RegRoot root, const String& path, const String& name) {
  RegKey* key = Find(root, path);
  if (!key || !key->RemoveValue(name)) return false;
  Save();
  return true;
}

bool SimRegistry::DeleteKey(RegRoot root, const String& path) {
  auto parts = SplitKeyPath(path);
  // A path without parts names the root itself, which has no parent to be removed from.
  if (parts.empty()) return false;
  String leaf = parts.back();
  parts.pop_back();
  RegKey* parent = &tree_.Root(root);
  for (const String& part : parts) {
    parent = parent->Find(part);
    if (!parent) return false;
  }
  if (!parent->RemoveSubkey(leaf)) return false;
  Save();
  return true;
}

// The names are copies, so a caller may delete keys while going through the list. A missing key
// gives an empty list, just like a key without subkeys.
std::vector<String> SimRegistry::SubKeyNames(RegRoot root, const String& path) {
  std::vector<String> names;
  if (RegKey* key = Find(root, path))
    for (const auto& k : key->subkeys) names.push_back(k->name);
  return names;
}

std::vector<String> SimRegistry::ValueNames(RegRoot root, const String& path) {
  std::vector<String> names;
  if (RegKey* key = Find(root, path))
    for (const auto& [n, v] : key->values) names.push_back(n);
  return names;
}

// ---- shell ----

int SimShell::GetFileIconIndex(const String& path) {
  auto attrs = files_.GetAttributes(path);
  if (!attrs) return 0;
  if (*attrs & faDirectory) return 3;
  String ext = UpperCaseAZ(ExtractFileName(path));
  // The extension starts at the last dot: SETUP.OLD.EXE gives .EXE and icon 2, while README has
  // none and gives 1.
  ext = ext.find('.') == String::npos ? String() : ext.substr(ext.rfind('.'));
  return (ext == ".EXE" || ext == ".COM" || ext == ".BAT") ? 2 : 1;
}

// Every open is logged, but only an existing .BAT file is queued. Its full path is kept because
// the current directory may be a different one by the time the batch runs.
void SimShell::ShellExecuteOpen(const String& path, int show_command) {
  log_("open " + path + " show=" + std::to_string(show_command));
  if (EndsWith(UpperCaseAZ(path), ".BAT") && files_.FileExists(path)) {
    pending_batches_.push_back(files_.GetFullPathName(path));
    log_("batch queued " + pending_batches_.back());
  }
}

void SimShell::ShellExecuteDefault(const String& file, const String& parameters,
                                   const String& directory, int show_command) {
  log_("launch " + file + " parameters=" + parameters + " directory=" + directory +
       " show=" + std::to_string(show_command));
}

int SimShell::RunAndWait(const String& command_line, int show_mode) {
  const String program = SplitCommandLine(command_line).program;
  String found;
  // The name is tried as given before .exe is added, so for SETUP a file of just that name wins
  // over SETUP.exe. The exit code is then looked up under the uppercased name of the file found,
  // here SETUP.EXE.
  for (const String& candidate : {program, program + ".exe"}) {
    if (files_.FileExists(candidate)) {
      found = candidate;
      break;
    }
  }
  if (found.empty()) {
    log_("run-failed " + command_line);
    return -1;
  }
  int code = settings_.ExitCodeOf(UpperCaseAZ(ExtractFileName(found)));
  log_("run " + command_line + " show=" + std::to_string(show_mode) + " exit=" + std::to_string(code));
  return code;
}

bool SimShell::ExitWindows(uint32_t flags) {
  log_("exit-windows flags=" + std::to_string(flags));
  return true;
}

std::optional<String> SimShell::BatchFileText(const String& text) { return AnsiToConsoleText(text); }

bool SimShell::SaveShellLink(const String& link_path, const ShellLink& link) {
  ShellLinkTargetInfo info;
  info.volume_serial = 0x7E5A0001;
  // A missing target or a folder is no error: the link is still written, without attributes and
  // size.
  if (auto attributes = files_.GetAttributes(link.target); attributes && !(*attributes & faDirectory)) {
    info.file_attributes = *attributes;
    for (const FindData& entry : files_.FindFiles(link.target))
      info.file_size = static_cast<uint32_t>(entry.size);
  }
  // EWriteError is handled apart from other failures because only then may the link file be
  // deleted; after a refused open, a link that was already there must stay.
  try {
    files_.WriteWholeFile(link_path, EncodeShellLink(link, info));
    return true;
  } catch (const EWriteError&) {
    // The file was created but not filled: a partial link is no shortcut, so it goes.
    files_.DeleteFile(link_path);
    return false;
  } catch (const Exception&) {
    return false;  // Save fails: the folder is missing, the file is in use or read-only
  }
}

// ---- administrator rights ----

bool SimElevation::IsElevated() { return settings_.Get("Machine", "Elevated", "1") != "0"; }

ElevatedRun SimElevation::RunSelfElevated(const String& parameters) {
  const String request = "runas " + parameters + " directory=" + files_.GetCurrentDirectory();
  ElevatedRun run;
  // Only the word "no", in either letter case, declines; other text counts as consent.
  if (SameTextAZ(settings_.Get("Elevation", "Consent", "yes"), "no")) {
    run.outcome = ElevatedRun::Outcome::Declined;
    run.reason = "The operation was canceled by the user.";
    log_(request + " -> declined");
    return run;
  }
  run.outcome = ElevatedRun::Outcome::Ran;
  // A setting that is not a number gives exit code 0.
  const auto code = ParseInteger(settings_.Get("Elevation", "ExitCode", "0"));
  run.exit_code = code ? *code : 0;
  log_(request + " -> exit=" + std::to_string(run.exit_code));
  return run;
}

// ---- clock ----

LocalDateTime SimClock::Now() {
  // A time fixed in the settings wins over the host clock, which makes runs repeatable.
  if (auto fixed = settings_.FixedTime()) return *fixed;
  std::time_t now = std::time(nullptr);
  std::tm local{};
#ifdef _WIN32
  localtime_s(&local, &now);
#else
  localtime_r(&now, &local);
#endif
  // std::tm counts years from 1900 and months from 0, so 124 and 0 become 2024 and 1.
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
}

// ---- named mutexes ----

class SimMutexes::Held : public HeldMutex {
 public:
  // Refers to the set inside SimMutexes, which therefore has to outlive each claim handed out.
  Held(std::set<String>& held, String name) : held_(held), name_(std::move(name)) {}
  ~Held() override { held_.erase(name_); }

 private:
  std::set<String>& held_;
  String name_;
};

std::unique_ptr<HeldMutex> SimMutexes::Claim(const String& name) {
  // The insert fails for a name already held, so a second claim gets null until the first Held is
  // destroyed and erases the name.
  if (!held_.insert(name).second) return nullptr;
  return std::make_unique<Held>(held_, name);
}

}  // namespace trevosa::sim
