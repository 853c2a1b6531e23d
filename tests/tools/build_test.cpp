// trevosa build: the sample project, what the build refuses, and signing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "author/lha_member.h"
#include "compress/archive_format.h"
#include "segment/seg_format.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

// Every file below dir, by its relative path, with its bytes.
std::map<std::string, std::string> Tree(const fs::path& dir) {
  // The map is sorted by path, so two trees compare equal whatever order the host lists them in.
  // Folders leave no entry, so an empty folder goes unnoticed.
  std::map<std::string, std::string> tree;
  for (const auto& e : fs::recursive_directory_iterator(dir))
    if (e.is_regular_file()) tree[e.path().lexically_relative(dir).generic_string()] = ReadHostBytes(e.path());
  return tree;
}

// Makes the parent folders as needed and replaces a file that is already there. The stream is a
// temporary and closes at the end of its statement, so the bytes are on disk before the tool is
// started.
void WriteHostFile(const fs::path& path, std::string_view bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// The two parts lie far apart in the stream: the template in the scan section at the front, the
// data in the archive section behind it.
struct SetArchive {
  std::string template_text;
  std::string data;
};

// The archives of the segment set disk.001, disk.002, ... in dir, read from the logical stream.
std::vector<SetArchive> ReadSet(const fs::path& dir) {
  std::string logical;
  // The number is padded to three digits, so 7 gives disk.007 and 42 gives disk.042, and the first
  // gap ends the set. The first 8 bytes of each segment are dropped, so that the rest joins into
  // one stream in which an archive may run across segments.
  for (unsigned n = 1; fs::exists(dir / ("disk." + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n))); ++n)
    logical += ReadHostBytes(dir / ("disk." + std::string(n < 10 ? "00" : n < 100 ? "0" : "") + std::to_string(n))).substr(8);
  // Points into logical, so the string must not change from here on.
  auto at = [&](size_t pos) { return reinterpret_cast<const unsigned char*>(logical.data()) + pos; };
  const uint16_t count = seg::GetU16(at(6));
  size_t pos = seg::kSegmentHeaderSize;
  std::vector<SetArchive> archives(count);
  // The scan sections of the archives follow one another before the first archive's data. This
  // pass keeps the template and steps over the list behind it, using the two lengths in the
  // header.
  for (auto& archive : archives) {
    const uint16_t template_length = seg::GetU16(at(pos + 6));
    const int32_t list_size = seg::GetI32(at(pos + 13));
    archive.template_text = logical.substr(pos + seg::kScanHeaderSize, template_length);
    pos += seg::kScanHeaderSize + template_length + static_cast<size_t>(list_size);
  }
  // Goes on from where the first pass left pos, which is now at the first archive. The archives
  // come in the same order as their scan sections, so the index matches the two halves; joining
  // the loops would read data as headers.
  for (auto& archive : archives) {
    const auto size = static_cast<size_t>(seg::GetI32(at(pos + 12)));
    archive.data = logical.substr(pos + seg::kArchiveHeaderSize, size);
    pos += seg::kArchiveHeaderSize + size;
  }
  return archives;
}

// Adds a stub program to the tool fixture, so that a build can run without the real setup program.
class BuildTest : public TrevosaToolTest {
 protected:
  void SetUp() override {
    TrevosaToolTest::SetUp();
    // GTEST_SKIP in the base SetUp returns from that function alone, so this one has to stop by
    // itself.
    if (IsSkipped()) return;
    stub_ = dir_.path() / "stand-in.exe";
    WriteHostFile(stub_, "MZ a stand-in for the setup program");
  }
  // The paths stand in single quotes because the command goes through a shell and the case folders
  // have spaces and commas in their names. A path with a single quote in it would break the
  // command. The text in more is pasted in unquoted, so that it can carry several arguments.
  ToolRun Build(const fs::path& project, const fs::path& out, const std::string& more = "") {
    return Trevosa("build '" + project.string() + "' '" + out.string() + "' --stub '" + stub_.string() + "' " + more);
  }

  fs::path stub_;
};

TEST_F(BuildTest, SampleProjectGivesTheSameBytesTwiceAndUnpacksToThePayload) {
  const fs::path project = SourcePath("samples/sample.project.ini");
  const fs::path first = dir_.path() / "first", second = dir_.path() / "second";
  // The two builds differ in nothing but the output folder, so a time or an output path that got
  // into a file would show up as a difference.
  ToolRun a = Build(project, first), b = Build(project, second);
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;
  EXPECT_EQ(a.err, "") << "quiet when not on a terminal";
  const auto built = Tree(first);
  EXPECT_EQ(built, Tree(second));
  for (const char* name : {"setup.exe", "disk.001", "install.cfg", "finstall.cfg", "license.txt"})
    EXPECT_TRUE(built.count(name)) << name;
  // Without signing, the stub is carried over byte for byte as setup.exe.
  EXPECT_EQ(built.at("setup.exe"), ReadHostBytes(stub_));
  EXPECT_EQ(built.at("install.cfg"), ReadHostBytes(SourcePath("samples/distribution/install.cfg")));
  EXPECT_EQ(built.at("license.txt"), ReadHostBytes(SourcePath("samples/distribution/payload/license.txt")));

  // Closes the circle: what unpack takes out of the built set must be the payload the project
  // started from, with no file missing or added.
  ToolRun unpack = Trevosa("unpack '" + first.string() + "' '" + (dir_.path() / "unpacked").string() + "'");
  ASSERT_EQ(unpack.exit_code, 0) << unpack.err;
  EXPECT_EQ(Tree(dir_.path() / "unpacked"), Tree(SourcePath("samples/distribution/payload")));
}

// lhasa, an LHA implementation of its own, expands every -lh5- stream of the sample's set.
TEST_F(BuildTest, EveryLh5StreamOfTheSampleDecodesWithLhasa) {
  // The shell's own lookup tells whether the program is there; without it the test is skipped and
  // does not fail.
  if (std::system("command -v lhasa > /dev/null 2>&1") != 0) GTEST_SKIP() << "lhasa is not installed";
  const fs::path out = dir_.path() / "out";
  ASSERT_EQ(Build(SourcePath("samples/sample.project.ini"), out).exit_code, 0);
  const fs::path payload = SourcePath("samples/distribution/payload");
  int streams = 0;
  for (const auto& archive : ReadSet(out)) {
    // "c:\Orbit\*.*" -> Orbit/
    std::string folder = archive.template_text.substr(3, archive.template_text.size() - 6);
    size_t pos = kArchiveHeaderSize;
    // An entry is a header, its name and its stored bytes, one after the other. The loop ends when
    // less than a full header is left.
    while (pos + kEntryHeaderSize <= archive.data.size()) {
      EntryHeader h = DecodeEntryHeader(reinterpret_cast<const uint8_t*>(archive.data.data() + pos));
      std::string name = archive.data.substr(pos + kEntryHeaderSize, static_cast<size_t>(h.name_length));
      std::string coded = archive.data.substr(pos + kEntryHeaderSize + name.size(), static_cast<size_t>(h.stored_size));
      pos += kEntryHeaderSize + name.size() + coded.size();
      SCOPED_TRACE(folder + name);
      // The stream is wrapped as -lh5- further down, so an entry stored by another method must
      // stop the test here.
      ASSERT_EQ(h.method, coLZH5);
      for (char& c : name)
        if (c == '\\') c = '/';
      const std::string original = ReadHostBytes(payload / folder / name);
      const fs::path lzh = dir_.path() / "member.lzh", printed = dir_.path() / "member.out";
      // lhasa cannot open a bare stream, so it is wrapped as an archive with one member. The
      // original bytes go along because an LHA header describes the unpacked file as well as the
      // packed one.
      WriteHostFile(lzh, LhaArchive(1, "-lh5-", "member.bin", original, coded));
      // Printing to standard output, with q for quiet, leaves just the member's bytes in the
      // redirected file.
      ASSERT_EQ(std::system(("lhasa -pq '" + lzh.string() + "' > '" + printed.string() + "'").c_str()), 0);
      EXPECT_EQ(ReadHostBytes(printed), original);
      ++streams;
    }
  }
  // Guards against a pass with nothing checked: if ReadSet found no archives, the loops above
  // would not run at all.
  EXPECT_EQ(streams, 16);  // the licence and the fifteen files of Orbit
}

// A project with one folder "App" of the given files, carried to the installation directory.
struct RefusalCase {
  // Also names the case's folder in the scratch directory, so it must be unique and hold no slash.
  const char* name;
  std::map<std::string, std::string> files;  // below App/
  // A text with a [Files] section of its own takes the place of the default placement.
  const char* extra_ini;                      // more project lines
  const char* message;                        // part of what the build says
};

// Apart from what is being tested, a project here is meant to be sound, so that the message found
// belongs to the intended fault. In "placement of nothing", for example, C:\App is placed as well,
// which leaves the missing path as the thing to refuse. The long Main Directory has 250 digits,
// and what stands around it in the destination takes it past 259 characters. In the registry case
// entry 0 lies below HKEY_CURRENT_USER and is allowed, so the message must name entry 1.
const RefusalCase kRefusals[] = {
    {"device name", {{"CON.txt", "x"}}, "", "CON.txt: the setup program refuses this name"},
    {"comma in a file name", {{"a,b.txt", "x"}}, "", "a,b.txt: a comma or TAB in a file name"},
    {"comma in a folder name", {{"x,y/a.txt", "x"}}, "", "a.txt: a comma or TAB in a folder name"},
    {"only empty files", {{"a.txt", ""}}, "", "only empty files"},
    {"duplicate destination",
     {{"a/readme.txt", "1"}, {"b/readme.txt", "2"}},
     "[Files]\nC:\\App\\a=Installation Directory\nC:\\App\\b=Installation Directory\n",
     "goes to C:\\Program Files\\Trevosa\\readme.txt, as"},
    {"destination with an equals sign", {{"a=b.txt", "x"}}, "",
     "its destination C:\\Program Files\\Trevosa\\a=b.txt holds \"=\", which the uninstall log cannot keep"},
    {"destination too long",
     {{"a.txt", "x"}},
     "[Setup Screen]\nMain Directory=" 
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123456789"
     "01234567890123456789012345678901234567890123456789\n",
     "is longer than 259 characters"},
    {"file not placed", {{"a.txt", "x"}, {"extra/b.txt", "y"}}, "[Files]\nC:\\App\\a.txt=Installation Directory\n",
     "b.txt: not placed"},
    {"placement of nothing", {{"a.txt", "x"}}, "[Files]\nC:\\App=Installation Directory\nC:\\App\\missing=Installation Directory\n",
     "[Files] C:\\App\\missing: no payload file lies there"},
    {"unknown directory word", {{"a.txt", "x"}}, "[Files]\nC:\\App\\a.txt=Install Dir\n", "must begin with"},
    {"logo missing", {{"a.txt", "x"}}, "[Setup Screen]\nLogo File=C:\\App\\logo.gif\n",
     "[Setup Screen] Logo File: C:\\App\\logo.gif is not in the payload"},
    {"launch program missing", {{"a.txt", "x"}}, "[Launch Applications]\nC:\\App\\setup2.exe\n",
     "C:\\App\\setup2.exe is not in the payload"},
    {"bad segment size", {{"a.txt", "x"}}, "[Project]\nSegment Size=tiny\n", "Segment Size=tiny"},
    {"empty title", {{"a.txt", "x"}}, "[Setup Screen]\nText Line 1=  \n",
     "[Setup Screen] Text Line 1: the application's title is empty"},
    {"title with a backslash", {{"a.txt", "x"}}, "[Setup Screen]\nText Line 1=Orbit\\Notes\n",
     "[Setup Screen] Text Line 1: \"Orbit\\Notes\" holds a backslash"},
    {"title that is a switch", {{"a.txt", "x"}}, "[Setup Screen]\nText Line 1=-S\n",
     "[Setup Screen] Text Line 1: \"-S\" is one of the setup program's switches"},
    {"shortcut name with a colon", {{"a.txt", "x"}}, "[Desktop]\nTool: Pro,<InstallDir>\\a.txt,X,,,,,\n",
     "[Desktop] The shortcut \"Tool: Pro\" cannot be made: its name holds \":\""},
    {"unknown install scope", {{"a.txt", "x"}}, "[Setup Screen]\nInstall Scope=everyone\n",
     "[Setup Screen] Install Scope=everyone: give machine, user, user or machine, or machine or user"},
    // A distribution that may be installed per user writes only where the user may.
    {"per user, files in System", {{"a.dll", "x"}}, "[Setup Screen]\nInstall Scope=user\n[Files]\nC:\\App=System\n",
     "[Files] C:\\App: System is a folder all users share, where a distribution that may be installed for the "
     "current user alone (Install Scope=user) has no administrator rights to write"},
    {"per user, a folder in Program Files", {{"a.txt", "x"}},
     "[Setup Screen]\nInstall Scope=machine or user\n[Directories]\nProgram Files\\Shared=\n",
     "[Directories] Program Files\\Shared: Program Files is a folder all users share"},
    {"per user, a key of the machine", {{"a.txt", "x"}},
     "[Setup Screen]\nInstall Scope=user or machine\n[INI\\Registry]\nCount=2\n"
     "INIREG 0=HKEY_CURRENT_USER\\Software\\Acme,Tool,Path,x\nINIREG 1=HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,x\n",
     "[INI\\Registry] INIREG 1: writes the registry key HKEY_LOCAL_MACHINE\\Software\\Acme\\Tool, below "
     "HKEY_LOCAL_MACHINE, where a distribution"},
    {"per user, an INI entry", {{"a.txt", "x"}},
     "[Setup Screen]\nInstall Scope=user\n[INI\\Registry]\nCount=1\nINIREG 0=acme.ini,Options,Theme,Dusk\n",
     "[INI\\Registry] INIREG 0: writes the INI file C:\\WINDOWS\\acme.ini, in the Windows directory"},
};

TEST_F(BuildTest, RefusesWhatWouldFailAtInstallTimeNamingTheFile) {
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.name);
    const fs::path root = dir_.path() / c.name;
    for (const auto& [name, bytes] : c.files) WriteHostFile(root / "App" / name, bytes);
    // The default placement comes last so that the case's own [Files] lines are read as well.
    std::string ini = std::string(c.extra_ini) + "\n[Payload]\nApp=App\n";
    // The default would place the whole of App. Added to "file not placed", it would give
    // extra/b.txt a destination too, and there would be nothing left to refuse.
    if (std::string(c.extra_ini).find("[Files]") == std::string::npos) ini += "[Files]\nC:\\App=Installation Directory\n";
    WriteHostFile(root / "p.ini", ini);
    ToolRun r = Build(root / "p.ini", root / "out");
    EXPECT_EQ(r.exit_code, 1) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The refusal must come before the set is written, so that no disk.001 is left behind for
    // someone to ship.
    EXPECT_FALSE(fs::exists(root / "out" / "disk.001"));
  }
}

// Without a title of its own the application is registered under the start-up text; the build
// says so and goes on.
TEST_F(BuildTest, WarnsWhenTheTitleIsTheStartupText) {
  // The first round has no title and must give the warning; the second sets one and must not.
  for (const std::string& setup_screen : {std::string(), std::string("[Setup Screen]\nText Line 1=Orbit Notes\n")}) {
    const fs::path root = dir_.path() / (setup_screen.empty() ? "untitled" : "titled");
    WriteHostFile(root / "App" / "a.txt", "x");
    WriteHostFile(root / "p.ini", setup_screen + "[Payload]\nApp=App\n[Files]\nC:\\App=Installation Directory\n");
    ToolRun r = Build(root / "p.ini", root / "out");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    const std::string warning = "warning: install.cfg has no [Setup Screen] Text Line 1: the application will be "
                                "registered and removed as \"Initializing Wizard For Trevosa  .....\"";
    // One comparison serves both rounds: the warning is found exactly when the title was left out.
    EXPECT_EQ(r.err.find(warning) != std::string::npos, setup_screen.empty()) << r.err;
  }
}

// A distribution installed per user, with its entries below HKEY_CURRENT_USER, builds; so does
// one for all users that writes where only an administrator may.
TEST_F(BuildTest, BuildsWhatEachScopeMayWrite) {
  // The machine case writes to System and below HKEY_LOCAL_MACHINE, both of which kRefusals shows
  // refused once a per-user install is possible. The user case keeps to the current user's key and
  // the installation directory.
  const std::pair<const char*, const char*> cases[] = {
      {"user", "[Setup Screen]\nInstall Scope=user\n[INI\\Registry]\nCount=1\n"
               "INIREG 0=HKEY_CURRENT_USER\\Software\\Acme,Tool,Path,x\n[Files]\nC:\\App=Installation Directory\\bin\n"},
      {"machine", "[Setup Screen]\nInstall Scope=machine\n[INI\\Registry]\nCount=1\n"
                  "INIREG 0=HKEY_LOCAL_MACHINE\\Software\\Acme,Tool,Path,x\n[Files]\nC:\\App=System\n"},
  };
  for (const auto& [name, ini] : cases) {
    const fs::path root = dir_.path() / name;
    WriteHostFile(root / "App" / "a.dll", "x");
    WriteHostFile(root / "p.ini", std::string(ini) + "[Payload]\nApp=App\n");
    ToolRun r = Build(root / "p.ini", root / "out");
    EXPECT_EQ(r.exit_code, 0) << name << ": " << r.err;
  }
}

// Intune finds the application where an install without a scope switch registers it: a
// distribution installed per user by default registers below HKEY_CURRENT_USER, whose Software
// key Windows does not redirect for 32-bit programs.
TEST_F(BuildTest, TheIntuneRuleLooksWhereTheDefaultInstallRegisters) {
  // Where two scopes are named, the first is the default: "user or machine" gives
  // HKEY_CURRENT_USER and "machine or user" gives HKEY_LOCAL_MACHINE. The four backslashes in the
  // source are two in the string, which is how JSON writes one.
  const struct {
    const char* scope;
    const char* key_path;
    bool redirected;
  } cases[] = {
      {"machine", "HKEY_LOCAL_MACHINE\\\\SOFTWARE", true},
      {"machine or user", "HKEY_LOCAL_MACHINE\\\\SOFTWARE", true},
      {"user", "HKEY_CURRENT_USER\\\\Software", false},
      {"user or machine", "HKEY_CURRENT_USER\\\\Software", false},
  };
  for (const auto& c : cases) {
    const fs::path root = dir_.path() / "scope" / c.scope;
    WriteHostFile(root / "App" / "a.txt", "x");
    WriteHostFile(root / "p.ini", std::string("[Setup Screen]\nText Line 1=Tool\nInstall Scope=") + c.scope +
                                      "\n[Payload]\nApp=App\n[Files]\nC:\\App=Installation Directory\n");
    ToolRun r = Build(root / "p.ini", root / "out");
    ASSERT_EQ(r.exit_code, 0) << c.scope << ": " << r.err;
    const std::string rule = ReadHostBytes(root / "out" / "intune-detection.json");
    EXPECT_NE(rule.find(std::string("\"keyPath\": \"") + c.key_path +
                        "\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Tool\""),
              std::string::npos)
        << c.scope << ": " << rule;
    // The 32-bit view is asked for below HKEY_LOCAL_MACHINE alone. With the flag wrong, Intune
    // would look in a different place from the one the installer wrote to.
    EXPECT_NE(rule.find(std::string("\"check32BitOn64System\": ") + (c.redirected ? "true" : "false")), std::string::npos)
        << c.scope << ": " << rule;
  }
}

TEST_F(BuildTest, RefusesAFileTooLargeForTheArchiveByName) {
  const fs::path root = dir_.path() / "big";
  fs::create_directories(root / "App");
  // resize_file works on an existing file, so an empty one is made and closed first.
  std::ofstream(root / "App" / "huge.bin").close();
  // 0x80000000 is 2147483648, one more than a signed 32-bit size can hold, and the archive sizes
  // are read as such in ReadSet. This makes it the smallest size that does not fit.
  fs::resize_file(root / "App" / "huge.bin", 0x80000000ull);  // sparse: takes no disk space
  WriteHostFile(root / "p.ini", "[Payload]\nApp=App\n[Files]\nC:\\App=Installation Directory\n");
  ToolRun r = Build(root / "p.ini", root / "out");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("huge.bin: too large for an archive"), std::string::npos) << r.err;
}

// An empty file whose name sorts last is stored before the others, so the reader's total-size
// rule does not drop it; every line of finstall.cfg names a file that arrives.
TEST_F(BuildTest, EmptyFilesArriveWhereverTheirNamesSort) {
  const fs::path root = dir_.path() / "empty";
  WriteHostFile(root / "App" / "a.txt", "text");
  WriteHostFile(root / "App" / "zz-empty.log", "");
  // With Method=none the files are stored without compression.
  WriteHostFile(root / "p.ini", "[Payload]\nApp=App\n[Files]\nC:\\App=Installation Directory\n[Project]\nMethod=none\n");
  ASSERT_EQ(Build(root / "p.ini", root / "out").exit_code, 0);
  // The list is in name order, with zz-empty.log last, although that file is stored first.
  EXPECT_EQ(ReadHostBytes(root / "out" / "finstall.cfg"),
            "Installation Directory,C:\\App\\a.txt\r\nInstallation Directory,C:\\App\\zz-empty.log\r\n");
  ToolRun unpack = Trevosa("unpack '" + (root / "out").string() + "' '" + (root / "unpacked").string() + "'");
  ASSERT_EQ(unpack.exit_code, 0) << unpack.err;
  // A lost empty file would show here as a missing path, because Tree keeps an entry for a file
  // with no bytes.
  EXPECT_EQ(Tree(root / "unpacked" / "App"), Tree(root / "App"));
}

// A throw-away certificate signs a real PE program; osslsigncode verifies the signature with
// that certificate as the CA, the same inputs give the same signed bytes, and a key that does
// not belong to the certificate fails the build.
TEST_F(BuildTest, SignsSetupWithAuthenticode) {
  // A missing program skips the whole test, before anything is built.
  for (const char* tool : {"osslsigncode", "openssl", "x86_64-w64-mingw32-gcc"})
    if (std::system(("command -v " + std::string(tool) + " > /dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << tool << " is not installed";
  const fs::path d = dir_.path();
  // Each command gets a shell of its own, so the change of folder has to be repeated every time.
  // It lets the commands below use short relative names.
  auto run = [&](const std::string& command) { return std::system(("cd '" + d.string() + "' && " + command).c_str()); };
  // A signature is written into the structure of a PE file, so the few words of text that SetUp
  // uses as a stub would not do.
  ASSERT_EQ(run("echo 'int main(void){return 0;}' | x86_64-w64-mingw32-gcc -x c - -o stub.exe"), 0);
  stub_ = d / "stub.exe";
  // Makes two unrelated pairs of key and certificate. They are self-signed, so each certificate
  // can serve as its own CA in the checks below.
  for (const char* name : {"a", "b"})
    ASSERT_EQ(run(std::string("openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=Trevosa-Test-") + name +
                  " -keyout " + name + ".key -out " + name + ".crt 2>/dev/null"),
              0);
  const fs::path project = SourcePath("samples/sample.project.ini");
  // Builds the same project into another folder with the given certificate and key, so that the
  // runs differ in just these.
  auto sign = [&](const char* out, const char* cert, const char* key) {
    return Build(project, d / out, "--sign '" + (d / cert).string() + "' '" + (d / key).string() + "'");
  };
  ToolRun first = sign("first", "a.crt", "a.key");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_EQ(run("osslsigncode verify -CAfile a.crt -in first/setup.exe > verify.out 2>&1"), 0)
      << ReadHostBytes(d / "verify.out");
  // The same file checked against the other certificate must fail. Without this, a verify command
  // that accepted everything would pass unnoticed.
  EXPECT_NE(run("osslsigncode verify -CAfile b.crt -in first/setup.exe > /dev/null 2>&1"), 0) << "another CA";
  ASSERT_EQ(sign("second", "a.crt", "a.key").exit_code, 0);
  // Signing must not bring in a time or a random value, which could make two runs over the same
  // inputs differ.
  EXPECT_EQ(ReadHostBytes(d / "first" / "setup.exe"), ReadHostBytes(d / "second" / "setup.exe"));

  // Certificate a is paired with the key of b. The signing program's failure has to reach the user
  // as exit code 1 and a message, and not end in an unsigned setup.exe reported as a success.
  ToolRun mismatch = sign("third", "a.crt", "b.key");
  EXPECT_EQ(mismatch.exit_code, 1);
  EXPECT_NE(mismatch.err.find("osslsigncode could not sign"), std::string::npos) << mismatch.err;
}

}  // namespace
}  // namespace trevosa::test
