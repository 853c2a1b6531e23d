/*
 * Builds a simulated Windows machine inside a host folder and replays what such a machine does at
 * a restart. Init lays out the folder and then opens it through the constructor, which wires
 * files, registry, shell and the other components together and offers them as one set of services.
 * Renames put off until restart travel from the file system through a callback into a registry
 * value, and Restart reads that value back and carries it out. Notable events are appended to
 * events.log, which can be read back as lines.
 */
#include "platform/sim/sim_machine.h"

#include <fstream>

#include "platform/sim/batch_runner.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/scripted_dialogs.h"
#include "platform/sim/sim_file_system.h"
#include "platform/sim/sim_services.h"

namespace fs = std::filesystem;

namespace trevosa::sim {

namespace {

const char* const kShellFoldersKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Creates every prefix of the path from the top down, since a folder needs its parent first.
// Results are ignored, so components that already exist do no harm and a failure goes unreported.
void MakeDirs(SimFileSystem& files, const String& path) {
  String partial;
  for (const String& part : SplitKeyPath(path)) {
    partial += part;
    files.CreateDirectory(partial);
    partial += "\\";
  }
}

}  // namespace

void SimMachine::Init(const fs::path& dir, const MachineLayout& layout) {
  fs::create_directories(dir);
  // Checked only after create_directories, as is_empty throws on a path that does not exist. An
  // existing folder is accepted as long as it holds nothing.
  if (!fs::is_empty(dir)) throw Exception("Machine folder is not empty: " + dir.string());
  fs::create_directories(dir / "c");
  {
    // The inner block closes the stream, so that the settings are on disk before the constructor
    // below looks for machine.ini.
    std::ofstream ini(dir / "machine.ini");
    ini << "[Machine]\nWindowsDir=" << layout.windows_dir << "\nTempDir=" << layout.windows_dir << "\\Temp\n"
        << "[FreeSpace]\nC=1073741824\n";
  }
  SimMachine machine(dir);
  SimFileSystem& files = machine.files();
  const String& w = layout.windows_dir;
  for (const char* sub : {"", "\\System", "\\System32", "\\Fonts", "\\Temp"}) MakeDirs(files, w + sub);
  MakeDirs(files, "C:\\Program Files");
  if (layout.shell_folders) {
    const String profile = "C:\\Documents and Settings\\User";
    const std::pair<const char*, String> folders[] = {
        {"Desktop", profile + "\\Desktop"},
        {"Start Menu", profile + "\\Start Menu"},
        {"Programs", profile + "\\Start Menu\\Programs"},
        {"Startup", profile + "\\Start Menu\\Programs\\Startup"},
        {"AppData", profile + "\\Application Data"},
        {"Local AppData", profile + "\\Local Settings\\Application Data"},
    };
    // These go in through the machine's own registry, so the paths recorded are Windows paths, not
    // host ones.
    RegistryStore& reg = machine.services().registry;
    reg.CreateKey(RegRoot::CurrentUser, kShellFoldersKey);
    for (const auto& [name, path] : folders) {
      MakeDirs(files, path);
      reg.SetValue(RegRoot::CurrentUser, kShellFoldersKey, name, RegValue{REG_TYPE_SZ, path});
    }
  } else {
    // Without shell folders the same kind of folders sit under the Windows directory, and no Shell
    // Folders key is written.
    for (const char* sub : {"\\Desktop", "\\Start Menu\\Programs\\StartUp", "\\Local Settings\\Application Data"})
      MakeDirs(files, w + sub);
  }
  // Keys every Windows installation has.
  for (const char* key : {"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
                          "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                          "SYSTEM\\CurrentControlSet\\Control\\Session Manager"})
    machine.services().registry.CreateKey(RegRoot::LocalMachine, key);
}

// Order matters here: each component is handed references to ones made before it. The file system
// keeps its references to the settings and the fault plan, so both must outlive it.
SimMachine::SimMachine(fs::path dir) : dir_(std::move(dir)) {
  if (!fs::exists(dir_ / "machine.ini")) throw Exception("Not a simulated machine: " + dir_.string());
  settings_ = std::make_unique<MachineSettings>(dir_ / "machine.ini");
  auto log = [this](const String& line) { LogEvent(line); };
  files_ = std::make_unique<SimFileSystem>(dir_, *settings_, faults_);
  profiles_ = std::make_unique<SimProfileStore>(*files_, faults_);
  registry_ = std::make_unique<SimRegistry>(dir_ / "registry.reg", faults_);
  shell_ = std::make_unique<SimShell>(*files_, *settings_, log);
  clock_ = std::make_unique<SimClock>(*settings_);
  dialogs_ = std::make_unique<ScriptedDialogs>(log);
  mutexes_ = std::make_unique<SimMutexes>();
  elevation_ = std::make_unique<SimElevation>(*files_, *settings_, log);
  // The file system knows nothing of the registry; this hook is how its delayed renames and
  // deletes get there.
  files_->on_rename_at_restart = [this](const String& from, const String& to) { AddPendingRename(from, to); };
  services_ =
      std::make_unique<Services>(Services{*files_, *profiles_, *registry_, *shell_, *clock_, *dialogs_, *mutexes_, *elevation_});
}

SimMachine::~SimMachine() = default;

// Turns the file system's nullopt into an exception, so callers always get a usable path.
fs::path SimMachine::HostPath(const String& windows_path) {
  auto host = files_->HostPath(windows_path);
  if (!host) throw Exception("Not a path of this machine: " + windows_path);
  return *host;
}

void SimMachine::SetElevated(bool elevated) { settings_->Set("Machine", "Elevated", elevated ? "1" : "0"); }
void SimMachine::SetFreeSpace(char drive, uint64_t bytes) { settings_->SetFreeSpace(drive, bytes); }
void SimMachine::SetInUse(const String& path, bool in_use) { files_->SetInUse(path, in_use); }

namespace {

const char kSessionManagerKey[] = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
const char kPendingRenames[] = "PendingFileRenameOperations";
const String kNtPrefix = "\\??\\";

}  // namespace

// Windows keeps what it is to do at its next start in PendingFileRenameOperations: pairs of
// NUL-ended names ("\??\C:\x.dll.new", then "\??\C:\x.dll", or an empty one for a delete).
void SimMachine::AddPendingRename(const String& from, const String& to) {
  registry_->CreateKey(RegRoot::LocalMachine, kSessionManagerKey);
  std::vector<String> names;
  // Earlier pairs are kept and the new one goes last, so Restart works in the order of the
  // requests.
  if (auto old = registry_->QueryValue(RegRoot::LocalMachine, kSessionManagerKey, kPendingRenames))
    names = MultiSzOf(*old);
  names.push_back(kNtPrefix + from);
  // A delete still adds its empty second name. Restart reads by twos, so leaving it out would
  // shift every later pair.
  names.push_back(to.empty() ? String() : kNtPrefix + to);
  registry_->SetValue(RegRoot::LocalMachine, kSessionManagerKey, kPendingRenames, RegMultiSz(names));
}

void SimMachine::Restart() {
  LogEvent("restart");
  // Comes before the pairs, so that files marked in use do not block their own replacement.
  files_->ClearInUse();
  const auto pending = registry_->QueryValue(RegRoot::LocalMachine, kSessionManagerKey, kPendingRenames);
  if (!pending) return;
  std::vector<String> names = MultiSzOf(*pending);
  for (String& name : names)
    if (StartsWith(name, kNtPrefix)) name.erase(0, kNtPrefix.size());
  // Windows carries out each pair it can and passes over the others (a source gone already).
  for (size_t i = 0; i + 1 < names.size(); i += 2) {
    // With i + 1 in the loop's test, a last name without a partner is passed over: of five names,
    // only the pairs at 0 and 2 are handled.
    const String& from = names[i];
    const String& to = names[i + 1];
    if (from.empty() || !files_->FileExists(from)) continue;
    if (to.empty()) {
      files_->DeleteFile(from);
    } else {
      // A plain Windows move fails when the target exists, so the old file has to go first.
      if (files_->FileExists(to)) files_->DeleteFile(to);
      files_->MoveFile(from, to);
    }
    LogEvent("at restart: " + (to.empty() ? "deleted " + from : "moved " + from + " to " + to));
  }
  // Removed once all pairs have had their turn, so the next restart does not repeat them.
  registry_->DeleteValue(RegRoot::LocalMachine, kSessionManagerKey, kPendingRenames);
}

void SimMachine::RunPendingAfterExit() {
  for (const String& batch : shell_->TakePendingBatches())
    BatchRunner(*files_, [this](const String& line) { LogEvent(line); }).Run(batch);
}

void SimMachine::LogEvent(const String& line) {
  // Opened and closed for each line, so Events sees everything logged so far. Binary mode keeps
  // the line ends the same on every host.
  std::ofstream out(dir_ / "events.log", std::ios::app | std::ios::binary);
  out << line << "\n";
}

// A log that does not exist yet gives an empty list, as the first getline fails.
std::vector<String> SimMachine::Events() {
  std::vector<String> lines;
  std::ifstream in(dir_ / "events.log", std::ios::binary);
  String line;
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

}  // namespace trevosa::sim
