// An upgrade over an earlier install whose uninstall log, whatever its bytes, lies in the
// installation folder; after a NUL byte, the rest of the input is the earlier install's kept
// journal beside it. The new version installs on a simulated machine with canary files and
// keys, and nothing may go or change that the earlier log or journal does not name:
// - a canary file may go or change only when the log's [Installed Files] names it by its full
//   path, or the journal names its full path;
// - a canary key's value only when the input names the key;
// - after an upgrade that ends well, its kept journal reads, and every backup it names exists:
//   the removal puts these originals back.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "install/install_fixture.h"  // tests/install
#include "support/canary_paths.h"
#include "transaction/transaction.h"

namespace {

using trevosa::String;
using trevosa::test::ComparablePath;
using trevosa::test::IsFullWindowsPath;

const char* const kInstallDir = "C:\\Apps\\Tool";
const char* const kCanaryDirs[] = {"C:\\DATA", "C:\\DATA\\SUB", "C:\\Apps", "C:\\Apps\\Tool", "C:\\Apps\\Tool\\SUB",
                                   "C:\\Apps\\Tool\\install-backup"};
const char* const kCanaryFiles[] = {"C:\\KEEP.TXT",           "C:\\DATA\\KEEP.TXT",        "C:\\DATA\\SUB\\KEEP2.TXT",
                                    "C:\\WINDOWS\\KEEP.INI",  "C:\\APPS\\TOOL\\USER.TXT", "C:\\APPS\\TOOL\\SUB\\USER2.TXT"};
// Backups the earlier install may have kept: what a journal's replaced records can name.
const char* const kKeptBackups[][2] = {{"C:\\Apps\\Tool\\install-backup\\0001 old.txt", "the original old.txt"},
                                       {"C:\\Apps\\Tool\\install-backup\\0002 a.txt", "the original a.txt"},
                                       {"C:\\Apps\\Tool\\install-backup\\0003 app.ini", "[Options]\r\nColor=Red\r\n"}};
const char* const kCanaryKey = "Software\\CanaryKey\\Keep";

// Whether the earlier install's log or journal (upper case) names canary (upper case, full) as
// its own.
bool Named(const trevosa::IniText& log, const String& journal, const String& canary) {
  for (const String& k : log.KeyNames(trevosa::install::kInstalledFilesSection))
    if (IsFullWindowsPath(k) && ComparablePath(k) == canary) return true;
  return journal.find(canary) != String::npos;
}

void PrepareEarlierInstall(trevosa::install::test::InstallFixture& f, std::string_view log,
                           std::optional<std::string_view> journal) {
  trevosa::FileSystem& files = f.files();
  for (const char* d : kCanaryDirs) files.CreateDirectory(d);
  for (const char* c : kCanaryFiles) files.WriteWholeFile(c, "canary");
  files.WriteWholeFile("C:\\Apps\\Tool\\a.txt", "a one");
  files.WriteWholeFile("C:\\Apps\\Tool\\old.txt", "old one");
  // The user's INI file, which the earlier install changed and the new version writes again.
  files.WriteWholeFile("C:\\WINDOWS\\app.ini", "[Options]\r\nColor=Blue\r\n");
  for (const auto& [backup, bytes] : kKeptBackups) files.WriteWholeFile(backup, bytes);
  files.WriteWholeFile("C:\\Apps\\Tool\\uninstaller.cfg", log);
  if (journal) files.WriteWholeFile(String(kInstallDir) + "\\" + trevosa::transaction::kKeptJournalName, *journal);
  // Setup's current directory is where it was started from: a folder of the user's.
  files.SetCurrentDirectory("C:\\DATA");
  trevosa::RegistryStore& reg = f.services().registry;
  for (auto root : {trevosa::RegRoot::LocalMachine, trevosa::RegRoot::CurrentUser}) {
    reg.CreateKey(root, kCanaryKey);
    reg.SetValue(root, kCanaryKey, "Keep", {trevosa::REG_TYPE_SZ, "canary"});
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t nul = input.find('\0');
  const std::string_view log_text = input.substr(0, nul);
  std::optional<std::string_view> journal;
  if (nul != std::string_view::npos) journal = input.substr(nul + 1);

  trevosa::install::test::InstallFixture f;
  PrepareEarlierInstall(f, log_text, journal);
  // The new version writes what the seeds' earlier version wrote: an INI entry and a value in
  // a key of its own.
  f.Config("Display Desktop Options=0",
           "[INI\\Registry]\r\nCount=2\r\nINIREG 0=app.ini,Options,Color,Blue\r\n"
           "INIREG 1=HKEY_CURRENT_USER\\Software\\Acme,Tool,Path,C:\\Tool\r\n");
  f.FileList("Installation Directory,C:\\a.txt\r\n");
  f.Payload("a.txt", "a two");
  f.Start();
  f.InstallTo(kInstallDir);

  const trevosa::IniText log(log_text);
  const String journal_upper = journal ? trevosa::UpperCaseAZ(String(*journal)) : String();
  for (const char* c : kCanaryFiles) {
    const bool kept = f.files().FileExists(c) && f.files().ReadWholeFile(c) == "canary";
    if (!kept && !Named(log, journal_upper, c)) {
      std::fprintf(stderr, "canary %s %s though the earlier install does not name it\n", c,
                   f.files().FileExists(c) ? "changed" : "deleted");
      std::abort();
    }
  }
  if (f.Page() == trevosa::ui::kFinishedPage && !f.state().RunFailed) {
    const String kept = String(kInstallDir) + "\\" + trevosa::transaction::kKeptJournalName;
    const trevosa::transaction::Journal after = trevosa::transaction::ParseJournal(f.files().ReadWholeFile(kept));
    for (const trevosa::transaction::Record& r : after.records) {
      if (!r.backup.empty() && !f.files().FileExists(r.backup)) {
        std::fprintf(stderr, "the kept journal names the backup %s of %s, which is gone\n", r.backup.c_str(),
                     r.path.c_str());
        std::abort();
      }
    }
  }
  const String text = trevosa::UpperCaseAZ(String(input));
  for (auto root : {trevosa::RegRoot::LocalMachine, trevosa::RegRoot::CurrentUser}) {
    auto value = f.services().registry.QueryValue(root, kCanaryKey, "Keep");
    if ((!value || value->data != "canary") && text.find("CANARYKEY") == String::npos) {
      std::fprintf(stderr, "canary key changed though the earlier install does not name it\n");
      std::abort();
    }
  }
  return 0;
}
