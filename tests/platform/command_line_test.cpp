// The simulated machine splits a command line as Windows does; under Wine the same table is
// checked against CommandLineToArgvW itself.
#include <gtest/gtest.h>

#include "platform/sim/command_line.h"

#ifdef _WIN32
#include "platform/win32/windows_api.h"
#include <shellapi.h>
#endif

namespace trevosa::sim {
namespace {

// One row of the table: a raw command line, the program name expected from it, and the arguments
// after that name.
struct Split {
  const char* command;
  const char* program;
  std::vector<String> args;
};

const Split kSplits[] = {
    {"\"C:\\Apps\\Orbit\\setup.exe\" Orbit Notes", "C:\\Apps\\Orbit\\setup.exe", {"Orbit", "Notes"}},
    // Doubled and closing blanks of a title are lost: program start joins the words with one.
    {"\"C:\\A\\setup.exe\" Orbit  Notes ", "C:\\A\\setup.exe", {"Orbit", "Notes"}},
    {"\"C:\\A\\setup.exe\" Initializing Wizard For Trevosa  .....", "C:\\A\\setup.exe",
     {"Initializing", "Wizard", "For", "Trevosa", "....."}},
    {"C:\\A\\setup.exe\tOrbit\t Notes /VERYSILENT", "C:\\A\\setup.exe", {"Orbit", "Notes", "/VERYSILENT"}},
    {"setup.exe \"Orbit  Notes\" \"/DIR=C:\\Program Files\\Orbit\"", "setup.exe",
     {"Orbit  Notes", "/DIR=C:\\Program Files\\Orbit"}},
    {"setup.exe a\\\\b c\\d", "setup.exe", {"a\\\\b", "c\\d"}},
    {"setup.exe \"C:\\Temp\\\\\" next", "setup.exe", {"C:\\Temp\\", "next"}},
    {"setup.exe \"C:\\Temp\\\" next", "setup.exe", {"C:\\Temp\" next"}},
    {"setup.exe a\\\"b \\\\\\\"c", "setup.exe", {"a\"b", "\\\"c"}},
    {"setup.exe ab\"c d\"e f", "setup.exe", {"abc de", "f"}},
    {"setup.exe \"\"", "setup.exe", {""}},
    {"setup.exe", "setup.exe", {}},
};

class CommandLines : public ::testing::TestWithParam<Split> {};

TEST_P(CommandLines, SplitAsWindowsSplitsThem) {
  const Split& c = GetParam();
  const CommandLine line = SplitCommandLine(c.command);
  EXPECT_EQ(line.program, c.program);
  EXPECT_EQ(line.args, c.args);
#ifdef _WIN32
  // Widening char by char is enough because the table holds plain ASCII.
  std::wstring wide(c.command, c.command + std::char_traits<char>::length(c.command));
  int count = 0;
  LPWSTR* argv = ::CommandLineToArgvW(wide.c_str(), &count);
  ASSERT_NE(argv, nullptr);
  std::vector<String> windows;
  // Starts at 1 because argv[0] is the program, which the table keeps apart from the arguments.
  for (int i = 1; i < count; ++i) windows.emplace_back(argv[i], argv[i] + wcslen(argv[i]));
  ::LocalFree(argv);
  EXPECT_EQ(windows, c.args) << "CommandLineToArgvW";
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLines, ::testing::ValuesIn(kSplits));

}  // namespace
}  // namespace trevosa::sim
