// The uninstaller on any uninstaller.cfg: on a simulated machine with canary files and keys it
// runs the whole removal (preparation, "&Start", the window's clean-up and the batch after the
// program ends) and checks that nothing went that the log does not name, and that it never
// crashes.
//
// Named means: with an [Installed Files] section, the canary is listed there or lies below a
// directory listed in [Created Folders]; without it, the canary is an exact key of [Files].
// A canary key may go only when the log's text names it.
//
// After a NUL byte, the rest of the input is the install's kept journal beside the log, which
// the removal reads for what to put back and which backups to remove; a key it names may go too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/portable/ini_text.h"
#include "platform/sim/scripted_dialogs.h"
#include "support/canary_paths.h"
#include "support/temp_machine.h"
#include "transaction/transaction.h"
#include "ui/display_screen.h"
#include "uninstall/screen_cleanup.h"
#include "uninstall/uninstall_run.h"

namespace {

using trevosa::String;
using trevosa::test::ComparablePath;
using trevosa::test::IsFullWindowsPath;

const char* const kCanaryFiles[] = {"C:\\KEEP.TXT", "C:\\DATA\\KEEP.TXT", "C:\\DATA\\SUB\\KEEP2.TXT",
                                    "C:\\WINDOWS\\KEEP.INI", "C:\\APP\\USER.TXT", "C:\\APP\\SUB\\USER2.TXT"};
const char* const kCanaryDirs[] = {"C:\\DATA", "C:\\DATA\\SUB", "C:\\APP", "C:\\APP\\SUB"};
const char* const kCanaryKey = "Software\\CanaryKey\\Keep";
const char* const kOtherApp = "Software\\Microsoft\\Windows\\currentversion\\uninstall\\OtherApp";

// One machine for the process; its folder goes when the process ends.
trevosa::sim::SimMachine& Machine() {
  static trevosa::test::TempMachine machine;
  return machine.machine();
}

// Whether the log names path (a canary, upper case, full) for deletion.
bool Named(const trevosa::IniText& log, const String& path) {
  auto installed = log.KeyNames("Installed Files");
  if (!installed.empty()) {
    for (const String& k : installed)
      if (IsFullWindowsPath(k) && ComparablePath(k) == path) return true;
    for (const String& k : log.KeyNames("Created Folders")) {
      if (!IsFullWindowsPath(k)) continue;
      String dir = ComparablePath(k);
      if (dir.size() > 3) dir += "\\";
      if (path.compare(0, dir.size(), dir) == 0) return true;
    }
    return false;
  }
  for (const String& k : log.KeyNames("Files"))
    if (IsFullWindowsPath(k) && ComparablePath(k) == path) return true;
  return false;
}

const String kJournal = String("C:\\APP\\") + trevosa::transaction::kKeptJournalName;

void Reset(trevosa::Services& sv, trevosa::sim::SimMachine& m, std::string_view cfg,
           std::optional<std::string_view> journal) {
  for (const char* d : kCanaryDirs) sv.files.CreateDirectory(d);
  for (const char* f : kCanaryFiles) {
    sv.files.SetAttributes(f, trevosa::faArchive);
    sv.files.WriteWholeFile(f, "canary");
  }
  sv.files.WriteWholeFile("C:\\APP\\setup.exe", "MZ");
  m.SetInUse("C:\\APP\\setup.exe", true);
  sv.files.WriteWholeFile("C:\\APP\\uninstaller.cfg", cfg);
  if (journal)
    sv.files.WriteWholeFile(kJournal, *journal);
  else
    sv.files.DeleteFile(kJournal);
  sv.registry.CreateKey(trevosa::RegRoot::LocalMachine, kCanaryKey);
  sv.registry.CreateKey(trevosa::RegRoot::CurrentUser, kCanaryKey);
  sv.registry.CreateKey(trevosa::RegRoot::LocalMachine, kOtherApp);
  sv.registry.SetValue(trevosa::RegRoot::LocalMachine, kOtherApp, "UninstallString",
                       {trevosa::REG_TYPE_SZ, "\"C:\\DATA\\setup.exe\" OtherApp"});
  sv.files.SetCurrentDirectory("C:\\APP");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  trevosa::sim::SimMachine& m = Machine();
  trevosa::Services& sv = m.services();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view cfg = input.substr(0, nul);
  std::optional<std::string_view> journal;
  if (nul != std::string_view::npos) journal = input.substr(nul + 1);
  Reset(sv, m, cfg, journal);
  m.dialogs().ClearShown();
  m.dialogs().QueueAnswer(size % 2 ? trevosa::MsgResult::All : trevosa::MsgResult::No);
  {
    trevosa::uninstall::UninstallRun run({});
    trevosa::uninstall::ScreenCleanup cleanup(&run);
    trevosa::ui::TDisplayScreen screen(sv, trevosa::ui::StartInfo{{}, true, "C:\\APP"});
    screen.RunState().UninstallMode = true;
    screen.SetUninstallPreparer(&run);
    screen.SetWindowCleanup(&cleanup);
    screen.FormShow();
    if (screen.Remove->Visible()) screen.removeClick();
    screen.FormDestroy();
  }
  m.SetInUse("C:\\APP\\setup.exe", false);
  m.RunPendingAfterExit();

  const trevosa::IniText log(cfg);
  const String text = trevosa::UpperCaseAZ(String(input));
  for (const char* f : kCanaryFiles) {
    if (!sv.files.FileExists(f) && !Named(log, f)) {
      std::fprintf(stderr, "canary %s deleted though the log does not name it\n", f);
      std::abort();
    }
  }
  for (auto root : {trevosa::RegRoot::LocalMachine, trevosa::RegRoot::CurrentUser}) {
    if (!sv.registry.KeyExists(root, kCanaryKey) && text.find("CANARYKEY") == String::npos) {
      std::fprintf(stderr, "canary key deleted though the log does not name it\n");
      std::abort();
    }
  }
  if (!sv.registry.KeyExists(trevosa::RegRoot::LocalMachine, kOtherApp) && text.find("OTHERAPP") == String::npos) {
    std::fprintf(stderr, "another application's registration deleted\n");
    std::abort();
  }
  return 0;
}
