/*
 * Builds the machines that the platform tests run on, each behind the Backend interface and made
 * on demand through AllBackends. The simulated one is new each time, so fixed scratch names do.
 * The real Windows one is shared with everything else running there, so its scratch folder and key
 * get unique names and are removed by the destructor.
 */
#include "platform/backends.h"

#include <atomic>
#include <chrono>

#include "support/temp_machine.h"

#ifdef _WIN32
#include "platform/win32/win32_services.h"
#include "platform/win32/windows_api.h"
#endif

namespace trevosa::test {

namespace {

#ifdef _WIN32
String UniqueName() {
  // The clock tells separate runs apart and the counter separate calls within one run.
  static std::atomic<int> counter{0};
  return "trevosa_contract_" +
         std::to_string(std::chrono::steady_clock::now().time_since_epoch().count() % 1000000007) + "_" +
         std::to_string(counter++);
}

// Wine's ntdll exports this function and Windows' own does not.
bool UnderWine() { return ::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr; }

// Removes a scratch folder tree, clearing read-only marks on the way.
void RemoveTree(FileSystem& files, const String& dir) {
  for (const FindData& e : files.FindFiles(dir + "*.*")) {
    // Following ".." would carry the removal up into the parent folder.
    if (e.name == "." || e.name == "..") continue;
    String path = dir + e.name;
    files.SetAttributes(path, faArchive);
    if (e.attributes & faDirectory) {
      RemoveTree(files, path + "\\");
    } else {
      files.DeleteFile(path);
    }
  }
  files.RemoveDirectory(ExcludeTrailingBackslash(dir));
}
#endif

class SimBackend : public Backend {
 public:
  SimBackend() : scratch_("C:\\Scratch\\"), key_("Software\\TrevosaContract") {
    files().CreateDirectory("C:\\Scratch");
  }
  Services& services() override { return machine_.services(); }
  const String& scratch() const override { return scratch_; }
  const String& scratch_key() const override { return key_; }

 private:
  TempMachine machine_;
  String scratch_, key_;
};

#ifdef _WIN32
class Win32Backend : public Backend {
 public:
  Win32Backend() {
    // Set in the body because files() needs machine_, which is constructed by then.
    scratch_ = files().GetTempPath() + UniqueName() + "\\";
    files().CreateDirectory(ExcludeTrailingBackslash(scratch_));
    key_ = "Software\\TrevosaContract\\" + UniqueName();
  }
  ~Win32Backend() override {
    // The destructor's body runs while machine_ still exists, so its services can be used here.
    RemoveTree(files(), scratch_);
    services().registry.DeleteKey(RegRoot::CurrentUser, key_);
  }
  Services& services() override { return machine_.services(); }
  const String& scratch() const override { return scratch_; }
  const String& scratch_key() const override { return key_; }
  bool RefusesWritesToReadOnlyFiles() const override { return !UnderWine(); }
  bool LimitsFolderPaths() const override { return !UnderWine(); }

 private:
  Win32Machine machine_;
  String scratch_, key_;
};
#endif

}  // namespace

std::vector<BackendKind> AllBackends() {
  // The lambdas capture nothing, which lets them convert to the plain function pointer in
  // BackendKind.
  std::vector<BackendKind> kinds{{"Sim", [] { return std::unique_ptr<Backend>(new SimBackend); }}};
#ifdef _WIN32
  kinds.push_back({"Win32", [] { return std::unique_ptr<Backend>(new Win32Backend); }});
#endif
  return kinds;
}

}  // namespace trevosa::test
