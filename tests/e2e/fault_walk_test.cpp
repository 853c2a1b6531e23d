// Fault injection walked through whole runs of the program: for each kind of file, profile and
// registry operation and N = 1, 2, 3, ... the Nth operation of that kind fails (access denied,
// disk full, in use, in turn) until a run hits no fault. For each N the install either
// completes, and a removal afterwards takes away all it made, or fails and undoes itself; the
// user's files survive byte for byte. Then the same walk over the removal.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "e2e/canaries.h"
#include "e2e/going_on_front_end.h"
#include "e2e/leftovers.h"
#include "e2e/program_run.h"
#include "e2e/sample_distribution.h"
#include "platform/sim/command_line.h"
#include "platform/sim/machine_settings.h"
#include "platform/sim/machine_snapshot.h"
#include "setup/run_state.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;
using sim::FaultKind;

const String kInstallDir = "C:\\Program Files\\Orbit Labs\\Orbit Notes\\";
const String kUserInstallDir =
    "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\Programs\\Orbit Labs\\Orbit Notes\\";
const char* const kUninstallKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Orbit Notes";
const char* const kWorkDir = "c/WINDOWS/Temp/trevosa_090507/";

// Welcome, licence, directory and shortcut pages as proposed; the last line is "&Install".
const char* const kInstallScript = "click Next1\nclick Accept\nclick Next1\nclick Next1\nclick Next1\n";
constexpr size_t kInstallLine = 4;

const std::pair<FaultKind, const char*> kKinds[] = {
    {FaultKind::Open, "open"},
    {FaultKind::Create, "create"},
    {FaultKind::Read, "read"},
    {FaultKind::Write, "write"},
    {FaultKind::Delete, "delete"},
    {FaultKind::CreateDirectory, "create directory"},
    {FaultKind::RemoveDirectory, "remove directory"},
    {FaultKind::SetAttributes, "set attributes"},
    {FaultKind::Move, "move"},
    {FaultKind::ProfileWrite, "profile write"},
    {FaultKind::RegistryWrite, "registry write"},
};
const OsError kErrors[] = {OsError::AccessDenied, OsError::DiskFull, OsError::InUse};

const std::vector<String> kUserFiles = {
    "C:\\Program Files\\Orbit Labs\\notes-backup.txt", "C:\\Program Files\\user.txt", "C:\\WINDOWS\\user.ini",
    "C:\\Documents and Settings\\User\\Desktop\\My Notes.txt"};

struct Outcome {
  bool hit = false;
  bool ended_by_itself = false;
  String waiting_on;
  String escaped;
};

class FaultWalk : public ::testing::Test {
 protected:
  FaultWalk() {
    sim::SimMachine::Init(root_.path() / "fresh");
    {
      sim::SimMachine m(root_.path() / "fresh");
      m.settings().Set("Clock", "Now", "2026-12-15 09:05:07");
      canaries_.Plant(m.services().files, kUserFiles);
      PlaceDistribution(m, kSampleSourceDir);
      PlaceSegments(m, kSampleSourceDir, 2048);
    }
    before_ = sim::MachineSnapshot::Take(root_.path() / "fresh");
  }

  // A copy of the machine kept in template_name, opened.
  std::unique_ptr<sim::SimMachine> Copy(const String& template_name, const fs::path& to) {
    fs::copy(root_.path() / template_name, to, fs::copy_options::recursive);
    return std::make_unique<sim::SimMachine>(to);
  }

  // The install with the nth call of kind failing from the "&Install" click on.
  Outcome Install(sim::SimMachine& m, FaultKind kind, int n, OsError error) {
    GoingOnFrontEnd front(kInstallScript);
    int armed_at = -1;
    front.BeforeLine(kInstallLine, [&] {
      armed_at = m.faults().Calls(kind);
      m.faults().FailNth(kind, n, error);
    });
    const EndedRun run = RunSetupWith(m, front, kSampleSourceDir, install_args_);
    Outcome outcome{armed_at >= 0 && m.faults().Calls(kind) >= armed_at + n, run.ended_by_itself, run.waiting_on,
                    run.escaped};
    m.faults().Clear();
    return outcome;
  }

  // Install with the fault, and what every walk over an install checks of it: no error
  // escapes, the run ends, the user's files survive. False when the fault was not hit (the run
  // then had no fault at all).
  bool InstallWithFault(sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what) {
    const Outcome outcome = Install(m, kind, n, error);
    if (!outcome.hit) {
      EXPECT_TRUE(outcome.ended_by_itself) << what << ": a run without a fault waits: " << outcome.waiting_on;
      return false;
    }
    EXPECT_EQ(outcome.escaped, "") << what << ": an error escaped the program";
    EXPECT_TRUE(outcome.ended_by_itself) << what << ": the run waits: " << outcome.waiting_on;
    EXPECT_EQ(canaries_.Damaged(m.services().files), std::vector<String>{}) << what;
    return true;
  }

  // The machine with the sample installed, kept as the template "installed".
  void MakeInstalledTemplate() {
    auto m = Copy("fresh", root_.path() / "installed");
    GoingOnFrontEnd front(kInstallScript);
    ASSERT_TRUE(RunSetupWith(*m, front, kSampleSourceDir, install_args_).ended_by_itself);
  }

  // From here on the walks install for the current user alone (/CURRENTUSER), without
  // administrator rights: the sample offers both scopes and writes only below HKEY_CURRENT_USER.
  void ForTheCurrentUser() {
    {
      sim::SimMachine m(root_.path() / "fresh");
      SetSampleScope(m, kSampleSourceDir, {"machine or user"});
      m.SetElevated(false);
      // Started again for the user alone, setup needs the distribution's word that it may.
      restart_dir_ = "C:\\Downloads\\Orbit Settings\\";
      fs::create_directories(m.HostPath(restart_dir_));
      fs::copy_file(m.HostPath(String(kSampleSourceDir) + "install.cfg"), m.HostPath(restart_dir_ + "install.cfg"));
    }
    before_ = sim::MachineSnapshot::Take(root_.path() / "fresh");
    install_args_ = {"/CURRENTUSER"};
    registration_root_ = RegRoot::CurrentUser;
    install_dir_ = kUserInstallDir;
    left_overs_.push_back({"key [HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\uninstall]",
                           "the user's list of installed programs, which the first per-user install creates; it is "
                           "Windows' list, not the application's"});
  }

  // From here on the distribution is one setup.exe that carries its setup files.
  void ForTheOneFileProgram() {
    {
      sim::SimMachine m(root_.path() / "fresh");
      MakeOneFileProgram(m, kSampleSourceDir);
    }
    before_ = sim::MachineSnapshot::Take(root_.path() / "fresh");
  }

  bool Registered(sim::SimMachine& m) {
    return m.services().registry.QueryValue(registration_root_, kUninstallKey, "UninstallString").has_value();
  }

  // What a program that died leaves and no later start can know to be its own.
  std::vector<LeftOver> EndedRunLeftOvers() const {
    std::vector<LeftOver> left_overs = left_overs_;
    left_overs.push_back({String("file ") + kWorkDir, "the work folder of the program that ended, in the temp folder"});
    left_overs.push_back({String("dir ") + kWorkDir, "the work folder of the program that ended, in the temp folder"});
    return left_overs;
  }

  // For n = 1, 2, ...: the install on a copy of template_name ends just before its operation n
  // (power loss, killed), until one runs to its end first. Each time, setup is started again on
  // the machine as it stood then, in restart_dir_, which holds no segment set; that start
  // fails, and undoes an unfinished install. The user's files survive; check gets the machine.
  // Gives the points.
  int EndEachOperation(const String& template_name, const std::function<void(sim::SimMachine&, const String&)>& check) {
    int points = 0;
    for (int n = 1;; ++n) {
      const String what = "ended before operation #" + std::to_string(n);
      TempDir dir;
      bool stopped = false;
      {
        auto m = Copy(template_name, dir.path() / "m");
        GoingOnFrontEnd front(kInstallScript);
        front.BeforeLine(kInstallLine, [&] {
          m->faults().AtCall(n, [&] {
            fs::copy(dir.path() / "m", dir.path() / "ended", fs::copy_options::recursive);
            stopped = true;
          });
        });
        RunSetupWith(*m, front, kSampleSourceDir, install_args_);
      }
      if (!stopped) return points;
      ++points;
      sim::SimMachine m(dir.path() / "ended");
      std::vector<String> args = install_args_;
      args.push_back("/VERYSILENT");
      const ProgramRun again = RunSetup(m, restart_dir_, "", args);
      EXPECT_EQ(again.exit_code, kExitFailed) << what << ": the start again has no segment set";
      EXPECT_EQ(canaries_.Damaged(m.services().files), std::vector<String>{}) << what;
      check(m, what);
    }
  }

  // The machine offers the removal: its Add/Remove entry, or the uninstall log in the folder.
  bool Offered(sim::SimMachine& m) {
    return Registered(m) || m.services().files.FileExists(install_dir_ + "uninstaller.cfg");
  }

  // The removal as the user starts it: the registered command, or else the installed setup.exe.
  // False when the machine offers neither.
  bool Remove(sim::SimMachine& m, EndedRun& run) {
    GoingOnFrontEnd front("click Remove\n");
    if (auto command = m.services().registry.QueryValue(registration_root_, kUninstallKey, "UninstallString")) {
      run = RunSetupWith(m, front, "C:\\WINDOWS", sim::SplitCommandLine(command->data).args);
      return true;
    }
    if (m.services().files.FileExists(install_dir_ + "uninstaller.cfg")) {
      run = RunSetupWith(m, front, install_dir_);
      return true;
    }
    return false;
  }

  // The machine still offers the removal, and one removal leaves it as it was before the first
  // install, the user's files included.
  void ExpectRemovalLeavesTheMachineAsBefore(sim::SimMachine& m, const String& what,
                                             const std::vector<LeftOver>& left_overs) {
    EndedRun removal;
    EXPECT_TRUE(Remove(m, removal)) << what << ": the machine offers no removal";
    EXPECT_TRUE(removal.ended_by_itself) << what << ": removal waits: " << removal.waiting_on << removal.escaped;
    EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs), std::vector<String>{})
        << what << " (after the removal)";
    EXPECT_EQ(canaries_.Damaged(m.services().files), std::vector<String>{}) << what;
  }

  // Step runs for n = 1, 2, ... of each kind on a fresh copy of template_name, the nth call
  // failing with the errors in turn, until it reports that its fault was not hit.
  using Step = std::function<bool(sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what)>;
  void Walk(const String& template_name, const Step& step) {
    for (const auto& [kind, kind_name] : kKinds) {
      for (int n = 1;; ++n) {
        const OsError error = kErrors[(n - 1) % 3];
        const String what = String(kind_name) + " #" + std::to_string(n) + " fails with error " +
                            std::to_string(static_cast<int>(error));
        TempDir dir;
        auto m = Copy(template_name, dir.path() / "m");
        if (!step(*m, kind, n, error, what)) break;
      }
    }
  }

  // The install walk: an install either completes, and its removal leaves the machine as it
  // was, or fails, and then it has undone every change itself.
  void WalkTheInstall(const char* name) {
    const auto start = std::chrono::steady_clock::now();
    int points = 0, undone = 0;
    Walk("fresh", [&](sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what) {
      if (!InstallWithFault(m, kind, n, error, what)) return false;
      ++points;
      if (!Registered(m)) {
        ++undone;
        EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs_),
                  std::vector<String>{})
            << what << " (the install failed and undid itself)";
        return true;
      }
      ExpectRemovalLeavesTheMachineAsBefore(m, what, left_overs_);
      return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d fault points (%d failed and were undone), %.1f s\n", name, points, undone, seconds);
    EXPECT_GT(points, 0);
  }

  // The removal with a fault at any point touches nothing that was there before the install,
  // and a second removal, when the machine still offers one, finishes it.
  void WalkTheRemoval(const char* name) {
    ASSERT_NO_FATAL_FAILURE(MakeInstalledTemplate());
    const auto start = std::chrono::steady_clock::now();
    int points = 0, retried = 0, stranded = 0;
    Walk("installed", [&](sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what) {
      const int calls = m.faults().Calls(kind);
      m.faults().FailNth(kind, n, error);
      EndedRun removal;
      EXPECT_TRUE(Remove(m, removal)) << what << ": the installed machine offers no removal";
      const bool hit = m.faults().Calls(kind) >= calls + n;
      m.faults().Clear();
      EXPECT_EQ(removal.escaped, "") << what << ": an error escaped the program";
      EXPECT_TRUE(removal.ended_by_itself || !removal.escaped.empty())
          << what << ": removal waits: " << removal.waiting_on;
      if (!hit) {
        EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs_),
                  std::vector<String>{})
            << what << ": a removal without a fault";
        return false;
      }
      ++points;
      // Whatever the removal could not do, it touched nothing that was there before the install.
      // The shared-use count the install added is a value in a key every machine has, and so is
      // the list of files Windows deletes at its next start.
      for (const String& d : sim::Differences(before_, sim::MachineSnapshot::Take(m.dir())))
        EXPECT_TRUE(d[0] == '+' || d == "~ events" ||
                    d == "~ key [HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs]" ||
                    d == "~ key [HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session Manager]")
            << what << ": " << d;
      EXPECT_EQ(canaries_.Damaged(m.services().files), std::vector<String>{}) << what;
      // When the machine still offers the removal, a second one without faults finishes it.
      EndedRun again;
      // A removal that reports success (or success once Windows restarts) has nothing left for
      // another removal; one that failed says so.
      if (removal.exit_code == kExitRestartNeeded) m.Restart();
      if (removal.exit_code == kExitSuccess || removal.exit_code == kExitRestartNeeded) {
        EXPECT_FALSE(Offered(m)) << what << ": the removal reported success (exit code " << removal.exit_code
                                 << ") and the machine still offers it";
      }
      if (Remove(m, again)) {
        ++retried;
        EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs_),
                  std::vector<String>{})
            << what << ": the second removal";
      } else if (!UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs_).empty()) {
        ++stranded;
        // With no removal left to start, nothing may stay once Windows has restarted but
        // folders that would not go, and the program with its batch when the batch could not
        // run. A shortcut, a key or a value left then has no one to remove it.
        m.Restart();
        for (const String& d : UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), left_overs_))
          EXPECT_TRUE(StartsWith(d, "+ dir ") || StartsWith(d, "+ file c/WINDOWS/Temp/trevosa") ||
                      (StartsWith(d, "+ file ") && EndsWith(d, "/setup.exe")))
              << what << ": left with nothing to remove it: " << d;
      }
      return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d fault points (%d removed again, %d left parts with no removal to start), %.1f s\n",
                name, points, retried, stranded, seconds);
    EXPECT_GT(points, 0);
  }

  // The install ended before each of its operations in turn and setup started again: that start
  // undoes it, or it had finished and its removal brings the machine back.
  void WalkTheStops(const char* name) {
    const auto start = std::chrono::steady_clock::now();
    int undone = 0;
    const int points = EndEachOperation("fresh", [&](sim::SimMachine& m, const String& what) {
      const bool installed = Registered(m);
      if (!installed) {
        ++undone;
      } else {
        EndedRun removal;
        EXPECT_TRUE(Remove(m, removal)) << what;
        EXPECT_TRUE(removal.ended_by_itself) << what << ": removal waits: " << removal.waiting_on << removal.escaped;
      }
      EXPECT_EQ(UnexplainedDifferences(before_, sim::MachineSnapshot::Take(m.dir()), EndedRunLeftOvers()),
                std::vector<String>{})
          << what << (installed ? " (the install had finished; after its removal)" : " (undone at the next start)");
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d points where the program ended (%d undone at the next start), %.1f s\n", name, points, undone,
                seconds);
    EXPECT_GT(points, 0);
  }

  // The differences from a complete install are those of a missing logo or backdrop picture:
  // the picture itself (over an earlier install, its old copy is among the backups), and the
  // log, journal and registered size that would have counted it.
  bool OnlyAScreenPictureMissing(const std::vector<String>& differences) const {
    const String registration = String("~ key [") + RegRootName(registration_root_) + "\\" + kUninstallKey + "]";
    bool picture = false;
    for (const String& d : differences) {
      const bool a_picture = EndsWith(d, "/logo.gif") || EndsWith(d, "/backdrop.bmp") ||
                             (d.find("/install-backup/") != String::npos &&
                              (EndsWith(d, " logo.gif") || EndsWith(d, " backdrop.bmp")));
      if (a_picture && (StartsWith(d, "- file ") || StartsWith(d, "+ file ")))
        picture = picture || StartsWith(d, "- file ");
      else if (!(StartsWith(d, "~ file ") && (EndsWith(d, "/uninstaller.cfg") || EndsWith(d, "/install-journal.txt"))) &&
               !SameTextAZ(d, registration))
        return false;
    }
    return picture;
  }

  // An unattended install with the fault from its first operation on, while it reads its
  // distribution, expands its payload and loads its configuration: it fails and has undone
  // itself, or it succeeds and the machine equals the one a run without a fault leaves. A run
  // that reports success with part of the install missing fails the walk.
  void WalkTheUnattendedStart(const char* name, bool over_an_install = false) {
    std::vector<String> args = install_args_;
    args.push_back("/VERYSILENT");
    {
      auto good = Copy("fresh", root_.path() / "silent");
      ASSERT_EQ(RunSetup(*good, kSampleSourceDir, "", args).exit_code, kExitSuccess);
    }
    // Over an install, the walk starts from the machine with the first install, and the second
    // install without a fault is the one to equal.
    const String start_from = over_an_install ? "silent" : "fresh";
    const sim::MachineSnapshot as_before = sim::MachineSnapshot::Take(root_.path() / start_from);
    if (over_an_install) {
      auto good = Copy("silent", root_.path() / "again");
      ASSERT_EQ(RunSetup(*good, kSampleSourceDir, "", args).exit_code, kExitSuccess);
    }
    const sim::MachineSnapshot installed = sim::MachineSnapshot::Take(root_.path() / (over_an_install ? "again" : "silent"));
    const auto start = std::chrono::steady_clock::now();
    int points = 0, failed = 0;
    Walk(start_from, [&](sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what) {
      m.faults().FailNth(kind, n, error);
      const ProgramRun run = RunSetup(m, kSampleSourceDir, "", args);
      const bool hit = m.faults().Calls(kind) >= n;
      m.faults().Clear();
      if (!hit) return false;
      ++points;
      EXPECT_EQ(canaries_.Damaged(m.services().files), std::vector<String>{}) << what;
      const sim::MachineSnapshot now = sim::MachineSnapshot::Take(m.dir());
      if (run.exit_code != kExitSuccess) {
        ++failed;
        EXPECT_EQ(UnexplainedDifferences(as_before, now, left_overs_), std::vector<String>{})
            << what << " (the install failed, exit code " << run.exit_code << ")";
        return true;
      }
      const std::vector<String> missing = UnexplainedDifferences(installed, now, left_overs_);
      const bool picture_missing = OnlyAScreenPictureMissing(missing);
      if (kind != FaultKind::Delete && !picture_missing) {
        EXPECT_EQ(missing, std::vector<String>{}) << what << " (the install reported success)";
        return true;
      }
      // A file that would not go stays (a temporary one, an earlier install's backup), and the
      // removal takes what is the application's. The screen's pictures are copied for the
      // uninstaller's screen alone, and a copy that fails is passed over.
      std::vector<LeftOver> left_overs = left_overs_;
      for (const String& d : missing) {
        EXPECT_TRUE(StartsWith(d, "+ file ") || picture_missing) << what << ": " << d;
        if (StartsWith(d, "+ ")) left_overs.push_back({d.substr(2), "a file whose delete failed"});
      }
      ExpectRemovalLeavesTheMachineAsBefore(m, what, left_overs);
      return true;
    });
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s: %d fault points (%d failed and were undone), %.1f s\n", name, points, failed, seconds);
    EXPECT_GT(points, 0);
  }

  TempDir root_;
  Canaries canaries_;
  sim::MachineSnapshot before_;
  std::vector<String> install_args_;
  RegRoot registration_root_ = RegRoot::LocalMachine;
  String install_dir_ = kInstallDir;
  String restart_dir_ = "C:\\";  // where EndEachOperation starts setup again: no segment set there
  std::vector<LeftOver> left_overs_ = SampleLeftOvers();
};

// An install either completes, and its removal leaves the machine as it was, or fails, and
// then it has undone every change itself: the machine is as it was with no removal at all.
TEST_F(FaultWalk, EveryFaultOfTheInstallIsUndoneOrSurvived) { WalkTheInstall("install walk"); }

// The same for an install for the current user alone: its registration, folders and shortcuts
// are the user's own.
TEST_F(FaultWalk, EveryFaultOfAnInstallForTheUserIsUndoneOrSurvived) {
  ForTheCurrentUser();
  WalkTheInstall("per-user install walk");
}

// From its first operation on, an unattended install fails and undoes itself, or installs all
// that a run without a fault installs.
TEST_F(FaultWalk, EveryFaultOfAnUnattendedInstallFailsOrInstallsAll) { WalkTheUnattendedStart("unattended walk"); }

TEST_F(FaultWalk, EveryFaultOfAnUnattendedInstallForTheUserFailsOrInstallsAll) {
  ForTheCurrentUser();
  WalkTheUnattendedStart("per-user unattended walk");
}

// The same over an install of the same version (a repair; an upgrade takes the same path): it
// fails and the first install is as it was, or it succeeds as a second install without a fault.
TEST_F(FaultWalk, EveryFaultOfAnUnattendedInstallOverTheFirstFailsOrInstallsAll) {
  WalkTheUnattendedStart("unattended reinstall walk", true);
}

// The same from one setup.exe that carries its setup files, as fleets deploy it.
TEST_F(FaultWalk, EveryFaultOfAnUnattendedOneFileInstallFailsOrInstallsAll) {
  ForTheOneFileProgram();
  WalkTheUnattendedStart("one-file unattended walk");
}

TEST_F(FaultWalk, EveryFaultOfTheRemovalLeavesTheUserAlone) { WalkTheRemoval("removal walk"); }

TEST_F(FaultWalk, EveryFaultOfARemovalForTheUserLeavesTheUserAlone) {
  ForTheCurrentUser();
  WalkTheRemoval("per-user removal walk");
}

// The same version installed again over the first (a repair; an upgrade takes the same path)
// with a fault at any point: whether it finishes or undoes itself, the first install stays
// removable, and one removal leaves the machine as it was before the first install. The user's
// files survive throughout.
TEST_F(FaultWalk, EveryFaultOfAnInstallOverTheFirstLeavesItRemovable) {
  ASSERT_NO_FATAL_FAILURE(MakeInstalledTemplate());
  const sim::MachineSnapshot installed = sim::MachineSnapshot::Take(root_.path() / "installed");
  const auto start = std::chrono::steady_clock::now();
  int points = 0, unchanged = 0;
  Walk("installed", [&](sim::SimMachine& m, FaultKind kind, int n, OsError error, const String& what) {
    if (!InstallWithFault(m, kind, n, error, what)) return false;
    ++points;
    if (UnexplainedDifferences(installed, sim::MachineSnapshot::Take(m.dir()), left_overs_).empty()) ++unchanged;
    ExpectRemovalLeavesTheMachineAsBefore(m, what, left_overs_);
    return true;
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("reinstall walk: %d fault points (%d left the first install as it was), %.1f s\n", points, unchanged,
              seconds);
  EXPECT_GT(points, 0);
}

// The program ends at operation N of the install (power loss, killed): the machine is taken as
// it stands just before that operation, and setup is started on it again, in a folder with no
// segment set. That start undoes an unfinished install, so the machine equals the one before
// the install, or the install had finished and its removal brings the machine back.
TEST_F(FaultWalk, AnInstallEndedAtAnyPointIsUndoneByTheNextStart) { WalkTheStops("stop walk"); }

TEST_F(FaultWalk, AnInstallForTheUserEndedAtAnyPointIsUndoneByTheNextStart) {
  ForTheCurrentUser();
  WalkTheStops("per-user stop walk");
}

// The same over a second install of the same version: wherever it ended, the next start
// leaves the first install in place and registered, and one removal leaves the machine as it
// was before the first install.
TEST_F(FaultWalk, ASecondInstallEndedAtAnyPointLeavesTheFirstRemovable) {
  ASSERT_NO_FATAL_FAILURE(MakeInstalledTemplate());
  const auto start = std::chrono::steady_clock::now();
  const int points = EndEachOperation("installed", [&](sim::SimMachine& m, const String& what) {
    ExpectRemovalLeavesTheMachineAsBefore(m, what, EndedRunLeftOvers());
  });
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("second stop walk: %d points where the program ended, %.1f s\n", points, seconds);
  EXPECT_GT(points, 0);
}

}  // namespace
}  // namespace trevosa::test
