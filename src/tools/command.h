// Sub-commands of the trevosa tool. Each lives in its own cmd_*.cpp and registers itself; its
// arguments are declared on a CLI11 sub-command, which also gives it --help.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include <CLI/CLI.hpp>

namespace trevosa::tool {

// Exit codes: 0 success, 1 failure of the job, 2 usage error.
using CommandRun = std::function<int()>;
// Declares the command's options and positionals on its sub-command and gives the function
// that runs once they are parsed (the options are bound to state the function owns).
using CommandDefine = CommandRun (*)(CLI::App& command);

struct Command {
  const char* name;
  const char* usage;    // one line, without the program name: "list ARCHIVE [--json]"
  const char* summary;  // what it does, for --help
  CommandDefine define;
};

// Adds a command; returns true so it can initialise a static:
//   const bool registered = RegisterCommand({"list", "list ARCHIVE [--json]", "...", DefineList});
bool RegisterCommand(const Command& command);

// Prints the usage of one command (or of all when name is empty) to stderr; gives 2.
int UsageError(const std::string& name);

// Reads an integer as the setup program does (decimal, or hex after "0x" or "$") and hands it on
// in decimal: option->transform(IntegerText()) on an int32_t option.
CLI::Validator IntegerText();

// The folder the tool's own executable lies in (programs shipped beside it are looked up there).
std::filesystem::path ToolDirectory();

}  // namespace trevosa::tool
