// trevosa simulate on the sample distribution as trevosa build writes it: the whole report as
// golden text and JSON, an installation directory of the user's, runs that fail, usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "support/golden_file.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

class SimulateTest : public TrevosaToolTest {
 protected:
  void SetUp() override {
    TrevosaToolTest::SetUp();
    if (IsSkipped()) return;
    // A stand-in of fixed bytes for setup.exe: the report lists its size.
    const fs::path stub = dir_.path() / "stand-in.exe";
    std::ofstream(stub, std::ios::binary) << "MZ a stand-in for the setup program";
    dist_ = dir_.path() / "Orbit Setup";
    const ToolRun build = Trevosa("build '" + SourcePath("samples/sample.project.ini").string() + "' '" +
                                  dist_.string() + "' --stub '" + stub.string() + "'");
    ASSERT_EQ(build.exit_code, 0) << build.err;
  }
  ToolRun Simulate(const std::string& more = "") { return Trevosa("simulate '" + dist_.string() + "' " + more); }

  fs::path dist_;
};

TEST_F(SimulateTest, SampleGivesTheGoldenReportAsTextAndJson) {
  const ToolRun text = Simulate();
  EXPECT_EQ(text.exit_code, 0) << text.err;
  ExpectMatchesGolden(text.out, "tools/simulate_sample.txt");

  const ToolRun json = Simulate("--json");
  EXPECT_EQ(json.exit_code, 0) << json.err;
  ExpectMatchesGolden(json.out, "tools/simulate_sample.json");
  const Json doc = Json::parse(json.out);
  EXPECT_EQ(doc["exit_code"], 0);
  EXPECT_EQ(doc["uninstall"]["exit_code"], 0);
}

TEST_F(SimulateTest, DirNamesTheInstallationDirectoryAndTheRemovalEmptiesIt) {
  const ToolRun run = Simulate("--json --dir 'C:\\Apps\\Orbit Notes'");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Json doc = Json::parse(run.out);
  const std::string dir = "C:\\Apps\\Orbit Notes\\";
  EXPECT_EQ(doc["install_directory"], dir);
  EXPECT_NE(doc["install"]["command"].get<std::string>().find("/DIR=\"C:\\Apps\\Orbit Notes\""), std::string::npos);
  int inside = 0;
  for (const Json& file : doc["installed"]["files"]) inside += file["path"].get<std::string>().starts_with(dir);
  EXPECT_EQ(inside, 15);  // with the install's journal
  EXPECT_EQ(doc["uninstall"]["exit_code"], 0);
  for (const Json& left : doc["leftovers"]) {
    EXPECT_FALSE(left["path"].get<std::string>().starts_with(dir)) << left.dump();
    EXPECT_FALSE(left["reason"].get<std::string>().empty()) << left.dump();
  }
}

// A host name may hold what Windows reads as separators or a drive: the files still land in
// one folder below C:\Downloads.
TEST_F(SimulateTest, TheFolderNameBecomesOneWindowsName) {
  const fs::path odd = dir_.path() / "a\\..\\b:c";
  fs::rename(dist_, odd);
  dist_ = odd;
  const ToolRun run = Simulate();
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_TRUE(run.out.starts_with("Distribution: a_.._b_c, placed at C:\\Downloads\\a_.._b_c\\\n")) << run.out;
}

struct FailCase {
  const char* name;
  std::function<void(const fs::path& dist)> spoil;
  std::string args;
};

class SimulateFails : public SimulateTest, public ::testing::WithParamInterface<FailCase> {};

// A failed install is reported with the program's exit code, and nothing is removed.
TEST_P(SimulateFails, WithTheInstallsCodeAndNoUninstall) {
  GetParam().spoil(dist_);
  const ToolRun text = Simulate(GetParam().args);
  EXPECT_EQ(text.exit_code, 1603 & 0xFF) << text.err;
  EXPECT_NE(text.out.find("exit code 1603 (failed)"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("Uninstall: not run, the install failed"), std::string::npos) << text.out;
  // The run log says why, in the report's own words.
  EXPECT_NE(text.out.find("\n  | "), std::string::npos) << text.out;

  const Json doc = Json::parse(Simulate("--json " + GetParam().args).out);
  EXPECT_EQ(doc["exit_code"], 1603);
  EXPECT_EQ(doc["install"]["exit_code"], 1603);
  EXPECT_FALSE(doc["install"]["log"].empty());
  EXPECT_TRUE(doc["uninstall"].is_null());
  EXPECT_TRUE(doc["leftovers"].empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, SimulateFails,
    ::testing::Values(FailCase{"segment_missing", [](const fs::path& d) { fs::remove(d / "disk.001"); }, ""},
                      FailCase{"drive_root_refused", [](const fs::path&) {}, "--dir 'C:\\'"},
                      // The sample installs for all users only.
                      FailCase{"current_user_refused", [](const fs::path&) {}, "--current-user"}),
    [](const auto& info) { return std::string(info.param.name); });

// A distribution that may be installed per user: --current-user installs it into the user's
// Programs folder and registers it under HKEY_CURRENT_USER; without it, for all users. The
// one-file form reads the offer from the install.cfg it carries.
TEST_F(SimulateTest, CurrentUserInstallsIntoTheUsersProgramsFolder) {
  const fs::path root = dir_.path() / "tiny";
  fs::create_directories(root / "App" / "bin");
  std::ofstream(root / "App" / "bin" / "tiny.exe", std::ios::binary) << "MZ tiny";
  std::ofstream(root / "p.ini", std::ios::binary)
      << "[Setup Screen]\nText Line 1=Tiny\nMain Directory=Tiny\nInstall Scope=machine or user\n"
         "[INI\\Registry]\nCount=1\nINIREG 0=HKEY_CURRENT_USER\\Software\\Tiny,Options,Theme,Dusk\n"
         "[Payload]\nApp=App\n[Files]\nC:\\App=Installation Directory\n";
  const fs::path stub = dir_.path() / "stand-in.exe";
  const fs::path dist = dir_.path() / "Tiny Setup";
  ASSERT_EQ(Trevosa("build '" + (root / "p.ini").string() + "' '" + dist.string() + "' --stub '" + stub.string() + "'").exit_code, 0);
  const fs::path one = dir_.path() / "Tiny One";
  ASSERT_EQ(Trevosa("build '" + (root / "p.ini").string() + "' '" + one.string() + "' --single-file --stub '" +
                    SourcePath("tests/data/pe/orbitrt-1.dll").string() + "'")
                .exit_code,
            0);

  const std::string user_key = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\uninstall\\Tiny";
  const std::string machine_key = "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tiny";
  const std::tuple<fs::path, std::string, std::string> cases[] = {
      {dist, "--current-user", user_key},
      {dist, "", machine_key},
      {one, "--single-file --current-user", user_key},
  };
  for (const auto& [from, flag, key] : cases) {
    const ToolRun run = Trevosa("simulate '" + from.string() + "' --json " + flag);
    ASSERT_EQ(run.exit_code, 0) << flag << run.err;
    const Json doc = Json::parse(run.out);
    EXPECT_EQ(doc["installed"]["add_remove_key"].get<std::string>(), key);
    const std::string dir = doc["install_directory"];
    EXPECT_EQ(dir, flag.find("--current-user") == std::string::npos ? "C:\\Program Files\\Tiny\\"
                                : "C:\\Documents and Settings\\User\\Local Settings\\Application Data\\Programs\\Tiny\\");
    EXPECT_EQ(doc["uninstall"]["exit_code"], 0);
    for (const Json& left : doc["leftovers"]) EXPECT_FALSE(left["path"].get<std::string>().starts_with(dir)) << left.dump();
  }
}

TEST_F(SimulateTest, UsageErrorsGiveTwo) {
  for (const std::string& args : std::vector<std::string>{"simulate", "simulate '" + (dir_.path() / "none").string() + "'",
                                 "simulate '" + dist_.string() + "' --dir /opt/orbit",
                                 "simulate '" + dist_.string() + "' --bogus"}) {
    const ToolRun run = Trevosa(args);
    EXPECT_EQ(run.exit_code, 2) << args;
    EXPECT_NE(run.err.find("usage"), std::string::npos) << args << "\n" << run.err;
    EXPECT_EQ(run.out, "") << args;
  }
}

}  // namespace
}  // namespace trevosa::test
