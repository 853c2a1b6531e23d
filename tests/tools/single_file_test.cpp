// trevosa build --single-file and --winget, and trevosa simulate --single-file: the one-file
// setup.exe of the sample installs and removes as its folder form does, its winget manifests
// validate against the official schemas, and a cut copy fails as the expander fails.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

bool Installed(const char* command) {
  return std::system(("command -v " + std::string(command) + " > /dev/null 2>&1").c_str()) == 0;
}

// Every file below dir, by its relative path.
std::set<std::string> Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) names.insert(e.path().lexically_relative(dir).generic_string());
  return names;
}

// The value of "Key: value" in a YAML or JSON text; empty when it is not there.
std::string ValueOf(const std::string& text, const std::string& key) {
  const size_t at = text.find(key + ": ");
  if (at == std::string::npos) return std::string();
  const size_t from = at + key.size() + 2;
  return text.substr(from, text.find('\n', from) - from);
}

class SingleFileTest : public TrevosaToolTest {
 protected:
  void SetUp() override {
    TrevosaToolTest::SetUp();
    if (IsSkipped()) return;
    // A real PE image stands in for setup.exe: the simulated machine never runs it, but the
    // one-file form is found from its headers.
    stub_ = SourcePath("tests/data/pe/orbitrt-1.dll");
  }
  ToolRun Build(const fs::path& out, const std::string& more = "") {
    return Trevosa("build '" + SourcePath("samples/sample.project.ini").string() + "' '" + out.string() + "' --stub '" +
                   stub_.string() + "' " + more);
  }
  ToolRun Simulate(const fs::path& dist, const std::string& more = "") {
    return Trevosa("simulate '" + dist.string() + "' " + more);
  }

  fs::path stub_;
};

TEST_F(SingleFileTest, SetupExeAloneWithValidWingetManifestsAndIntuneDetection) {
  const fs::path out = dir_.path() / "out";
  ToolRun r = Build(out, "--single-file --winget https://example.invalid/");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string manifests = "winget/OrbitLabs.OrbitNotes/2.0/";
  EXPECT_EQ(Listing(out), (std::set<std::string>{"setup.exe", "intune-detection.json",
                                                 manifests + "OrbitLabs.OrbitNotes.yaml",
                                                 manifests + "OrbitLabs.OrbitNotes.locale.en-US.yaml",
                                                 manifests + "OrbitLabs.OrbitNotes.installer.yaml"}));
  const std::string setup = ReadHostBytes(out / "setup.exe"), stub = ReadHostBytes(stub_);
  EXPECT_EQ(setup.substr(0, stub.size()), stub) << "the program's image comes first, unchanged";
  EXPECT_GT(setup.size(), stub.size() + 5000);

  const std::string installer = ReadHostBytes(out / manifests / "OrbitLabs.OrbitNotes.installer.yaml");
  EXPECT_EQ(ValueOf(installer, "  InstallerUrl"), "'https://example.invalid/setup.exe'");
  EXPECT_EQ(ValueOf(installer, "  Scope"), "machine");
  EXPECT_EQ(ValueOf(installer, "  ProductCode"), "Orbit Notes");
  EXPECT_EQ(ValueOf(installer, "  DisplayVersion"), "'2.0'");
  EXPECT_EQ(ValueOf(installer, "  Silent"), "/VERYSILENT /NORESTART");
  for (const char* code : {"1602", "1603", "1618", "3010"})
    EXPECT_NE(installer.find("- InstallerReturnCode: " + std::string(code) + "\n"), std::string::npos) << code;
  // sha256sum is the oracle of the checksum winget compares.
  ASSERT_EQ(std::system(("sha256sum '" + (out / "setup.exe").string() + "' > '" + (dir_.path() / "sum").string() + "'").c_str()), 0);
  std::string sum = ReadHostBytes(dir_.path() / "sum").substr(0, 64);
  for (char& c : sum) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(ValueOf(installer, "  InstallerSha256"), sum);

  EXPECT_EQ(ReadHostBytes(out / "intune-detection.json"),
            "{\n"
            "  \"detectionRules\": [\n"
            "    {\n"
            "      \"@odata.type\": \"#microsoft.graph.win32LobAppRegistryDetection\",\n"
            "      \"check32BitOn64System\": false,\n"
            "      \"keyPath\": \"HKEY_LOCAL_MACHINE\\\\SOFTWARE\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Orbit Notes\",\n"
            "      \"valueName\": \"DisplayVersion\",\n"
            "      \"detectionType\": \"version\",\n"
            "      \"operator\": \"equal\",\n"
            "      \"detectionValue\": \"2.0\"\n"
            "    }\n"
            "  ]\n"
            "}\n");

  if (!Installed("python3")) GTEST_SKIP() << "python3 is not installed";
  const std::string validate = "python3 '" + SourcePath("tests/tools/validate_winget.py").string() + "' '" +
                               SourcePath("tests/data/winget").string() + "' '" + (out / manifests).string() + "' > '" +
                               (dir_.path() / "validate.out").string() + "' 2>&1";
  const int status = std::system(validate.c_str());
  const std::string said = ReadHostBytes(dir_.path() / "validate.out");
  if (said.find("missing Python module") != std::string::npos) GTEST_SKIP() << said;
  EXPECT_EQ(status, 0) << said;
}

// The simulated machine holds the one-file setup.exe alone; what the install writes and what
// the removal leaves equal the folder form's, line for line: the same files (the installed
// setup.exe is the program's image, here the whole stand-in), folders, shortcuts and values.
TEST_F(SingleFileTest, InstallsAndRemovesAsTheFolderFormDoes) {
  const fs::path folder = dir_.path() / "folder" / "Orbit", single = dir_.path() / "single" / "Orbit";
  ASSERT_EQ(Build(folder).exit_code, 0);
  ASSERT_EQ(Build(single, "--single-file").exit_code, 0);
  for (const char* format : {"", "--json"}) {
    ToolRun a = Simulate(folder, format), b = Simulate(single, std::string("--single-file ") + format);
    ASSERT_EQ(a.exit_code, 0) << a.out << a.err;
    ASSERT_EQ(b.exit_code, 0) << b.out << b.err;
    EXPECT_EQ(b.out, a.out);
  }
}

// A copy cut short anywhere in its setup data ends as a damaged segment file ends: the
// expander's box and 1603 (whose low 8 bits are the process status), nothing installed.
TEST_F(SingleFileTest, ACutCopyFailsWithTheExpandersErrorAnd1603) {
  const fs::path out = dir_.path() / "out";
  ASSERT_EQ(Build(out, "--single-file").exit_code, 0);
  const std::string whole = ReadHostBytes(out / "setup.exe");
  const size_t image = ReadHostBytes(stub_).size();
  for (size_t size : {image + 40, image + 500, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(size);
    const fs::path cut = dir_.path() / ("cut" + std::to_string(size));
    fs::create_directories(cut);
    std::ofstream(cut / "setup.exe", std::ios::binary) << whole.substr(0, size);
    ToolRun r = Simulate(cut, "--single-file");
    EXPECT_EQ(r.exit_code, 1603 & 0xFF) << r.out << r.err;
    EXPECT_NE(r.out.find("Error Expanding Files!!"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Copied "), std::string::npos) << r.out;
  }
}

// Signed after the data was appended, the whole file verifies, and the program still finds its
// setup files before the signature.
TEST_F(SingleFileTest, SignedOneFileSetupVerifiesAndInstalls) {
  for (const char* tool : {"osslsigncode", "openssl", "x86_64-w64-mingw32-gcc"})
    if (!Installed(tool)) GTEST_SKIP() << tool << " is not installed";
  const fs::path d = dir_.path();
  auto run = [&](const std::string& command) { return std::system(("cd '" + d.string() + "' && " + command).c_str()); };
  ASSERT_EQ(run("echo 'int main(void){return 0;}' | x86_64-w64-mingw32-gcc -x c - -o stub.exe"), 0);
  ASSERT_EQ(run("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Trevosa-Test -keyout a.key -out a.crt "
                "2>/dev/null"),
            0);
  stub_ = d / "stub.exe";
  ToolRun r = Build(d / "signed", "--single-file --sign '" + (d / "a.crt").string() + "' '" + (d / "a.key").string() + "'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(run("osslsigncode verify -CAfile a.crt -in signed/setup.exe > verify.out 2>&1"), 0)
      << ReadHostBytes(d / "verify.out");
  ToolRun installed = Simulate(d / "signed", "--single-file");
  EXPECT_EQ(installed.exit_code, 0) << installed.out << installed.err;
}

struct Refusal {
  const char* name;
  const char* project_lines;  // replaces the sample's package keys
  const char* options;
  const char* message;
};

TEST_F(SingleFileTest, RefusesWhatWingetOrTheOneFileFormCannotTake) {
  const Refusal refusals[] = {
      {"winget without one file", nullptr, "--winget https://example.invalid/", "--winget needs --single-file"},
      {"no package keys", "", "--single-file --winget https://example.invalid/",
       "[Project] Package Identifier: missing\n  [Project] Package License: missing\n  [Project] Short "
       "Description: missing"},
      {"identifier of one part", "Package Identifier=Orbit\nPackage License=MIT\nShort Description=Notes\n",
       "--single-file --winget https://example.invalid/", "[Project] Package Identifier=Orbit: two to eight parts"},
      {"not a web address", nullptr, "--single-file --winget ftp://example.invalid/", "an http or https address"},
  };
  const std::string sample = ReadHostBytes(SourcePath("samples/sample.project.ini"));
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.name);
    std::string project = sample;
    if (c.project_lines) {
      const size_t from = project.find("Package Identifier="), to = project.find("\n", project.find("Short Description="));
      project.replace(from, to + 1 - from, c.project_lines);
    }
    // The project's paths are relative to it: beside the test's copy they are made full.
    for (size_t at; (at = project.find("=distribution/")) != std::string::npos;)
      project.replace(at + 1, 0, SourcePath("samples").string() + "/");
    const fs::path file = dir_.path() / "project.ini";
    std::ofstream(file, std::ios::binary) << project;
    ToolRun r = Trevosa("build '" + file.string() + "' '" + (dir_.path() / "out").string() + "' --stub '" +
                        stub_.string() + "' " + c.options);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(dir_.path() / "out" / "setup.exe"));
  }
  const fs::path text_stub = dir_.path() / "stand-in.exe";
  std::ofstream(text_stub, std::ios::binary) << "MZ a stand-in for the setup program";
  stub_ = text_stub;
  ToolRun r = Build(dir_.path() / "out", "--single-file");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("is no Windows program: a one-file setup needs the real setup.exe"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace trevosa::test
