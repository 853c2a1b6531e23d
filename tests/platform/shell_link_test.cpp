// The .lnk writer and reader: round trips, malformed files, and the simulated machine's links
// as lnkinfo (an independent reader of the format) sees them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/shell_link_format.h"
#include "platform/sim/sim_machine.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

TEST(ShellLinkFormat, RoundTripKeepsEveryFieldAndAnsiText) {
  const ShellLink links[] = {
      {"C:\\Program Files\\Acme\\tool.exe", "C:\\Program Files\\Acme\\", "C:\\Program Files\\Acme\\tool.ico", 0},
      {"C:\\Caf\xE9\\\x80uro.exe", "C:\\Caf\xE9\\", "", 7},
      {"D:\\x.exe", "", "", -1},
  };
  for (const ShellLink& link : links) {
    ShellLinkFile read = DecodeShellLink(EncodeShellLink(link));
    EXPECT_EQ(read.link.target, link.target);
    EXPECT_EQ(read.link.working_directory, link.working_directory);
    EXPECT_EQ(read.link.icon_location, link.icon_location);
    EXPECT_EQ(read.link.icon_index, link.icon_index);
    EXPECT_TRUE(read.link_flags & kIsUnicode);
  }
}

// Wine counts a terminating NUL into each string; the text ends there.
TEST(ShellLinkFormat, StringsEndAtACountedNul) {
  ShellLinkFile read = DecodeShellLink(EncodeShellLink({"C:\\a.exe", String("C:\\\0", 4), String("\0", 1), 0}));
  EXPECT_EQ(read.link.working_directory, "C:\\");
  EXPECT_EQ(read.link.icon_location, "");
}

// Every cut of a valid file, and files with one field made to point outside, fail with a
// clear message instead of reading beyond the bytes.
TEST(ShellLinkFormat, MalformedFilesFailWithTheirReason) {
  const std::string good = EncodeShellLink({"C:\\a\\b.exe", "C:\\a\\", "C:\\a\\b.ico", 0});
  for (size_t cut = 0; cut + 4 < good.size(); ++cut)  // the last 4 bytes are the terminal block
    EXPECT_THROW(DecodeShellLink(good.substr(0, cut)), EShellLinkFormat) << cut;

  auto patched = [&](size_t at, uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    return b;
  };
  const size_t info = 0x4C;
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"header size", patched(0, 0x4D), "Not a shell link: the header or its class id is wrong"},
      {"class id", patched(4, 0), "Not a shell link: the header or its class id is wrong"},
      {"LinkInfo size", patched(info, 0xFFFFFFF0), "Shell link truncated in LinkInfo"},
      {"LinkInfo header", patched(info + 4, 0x10), "Shell link LinkInfo has bad sizes"},
      {"VolumeID offset", patched(info + 12, 0x7FFFFFFF), "Shell link offset out of range in VolumeID"},
      {"VolumeID size", patched(info + 0x1C, 0xFFFF), "Shell link VolumeID out of range"},
      {"base path offset", patched(info + 16, 0xFFFFFFFF), "Shell link offset out of range in LocalBasePath"},
      {"string count", patched(good.size() - 4 - 2 - 2 * 10, 0xFFFF), "Shell link truncated in ICON_LOCATION"},
  };
  for (const Case& c : cases) {
    try {
      DecodeShellLink(c.bytes);
      ADD_FAILURE() << c.what << " accepted";
    } catch (const EShellLinkFormat& e) {
      EXPECT_EQ(e.Message(), c.message) << c.what;
    }
  }
}

TEST(ShellLinkFormat, UnterminatedBasePathIsRefused) {
  std::string b = EncodeShellLink({"C:\\a.exe", "", "", 0});
  // The local base path and the suffix are the last strings of the LinkInfo: drop their NULs.
  const size_t info = 0x4C;
  const uint32_t size = static_cast<uint8_t>(b[info]);
  b[info + size - 1] = 'x';
  b[info + size - 2] = 'x';
  EXPECT_THROW(DecodeShellLink(b), EShellLinkFormat);
}

#ifndef _WIN32
std::string CommandOutput(const std::string& command) {
  std::string out;
  std::FILE* p = ::popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// lnkinfo, liblnk's reader, finds in a link the simulated machine saved what it was given.
TEST(ShellLinkFormat, LnkinfoReadsWhatTheSimulatedMachineSaves) {
  TempMachine m;
  Services& sv = m.services();
  sv.files.CreateDirectory("C:\\Program Files\\Acme");
  sv.files.WriteWholeFile("C:\\Program Files\\Acme\\tool.exe", "MZ program");
  ASSERT_TRUE(sv.shell.SaveShellLink(
      "C:\\Program Files\\Acme\\Tool.lnk",
      {"C:\\Program Files\\Acme\\tool.exe", "C:\\Program Files\\Acme\\", "C:\\Program Files\\Acme\\tool.ico", 3}));
  std::string out = CommandOutput("lnkinfo '" + m.machine().HostPath("C:\\Program Files\\Acme\\Tool.lnk").string() + "' 2>&1");
  EXPECT_NE(out.find("Local path\t\t\t: C:\\Program Files\\Acme\\tool.exe"), std::string::npos) << out;
  EXPECT_NE(out.find("Working directory\t\t: C:\\Program Files\\Acme\\"), std::string::npos) << out;
  EXPECT_NE(out.find("Icon location\t\t\t: C:\\Program Files\\Acme\\tool.ico"), std::string::npos) << out;
  EXPECT_NE(out.find("Icon index\t\t\t: 3"), std::string::npos) << out;
  EXPECT_NE(out.find("File size\t\t\t: 10 bytes"), std::string::npos) << out;
}
#endif

}  // namespace
}  // namespace trevosa::test
