/*
 * Holds the table of the tool's commands and runs the one named on the command line. Commands
 * enter the table through RegisterCommand, which has to happen before Run builds the parser from
 * it. Each command defines its options on its own subcommand and hands back a callable; after
 * parsing, only the chosen one is called, and its result is the exit code.
 */
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/text.h"
#include "base/version.h"
#include "tools/command.h"

namespace trevosa::tool {

static std::map<std::string, Command>& Commands() {
  // Being local to the function, the map is built on first use, so initialisers of static objects
  // in other files can register in any order.
  static std::map<std::string, Command> commands;
  return commands;
}

bool RegisterCommand(const Command& command) {
  // A second command of the same name replaces the first.
  Commands()[command.name] = command;
  return true;
}

int UsageError(const std::string& name) {
  std::fprintf(stderr, "usage:\n");
  for (const auto& [key, command] : Commands())
    if (name.empty() || key == name) std::fprintf(stderr, "  trevosa %s\n", command.usage);
  if (!name.empty()) std::fprintf(stderr, "(trevosa %s --help tells more)\n", name.c_str());
  return 2;
}

CLI::Validator IntegerText() {
  return CLI::Validator(
      [](std::string& text) {
        auto value = ParseInteger(text);
        if (!value) return "not an integer: " + text;
        text = std::to_string(*value);
        // For CLI11 an empty string means the text is valid; anything else is the error message.
        return std::string();
      },
      "INTEGER");
}

static std::filesystem::path& ToolPath() {
  static std::filesystem::path path;
  return path;
}

std::filesystem::path ToolDirectory() { return ToolPath().parent_path(); }

// Runs the command named on the command line; gives its exit code.
static int Run(int argc, char** argv) {
  std::error_code ec;
  ToolPath() = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Where the /proc link cannot be read, argv[0] is used, made absolute against the current
  // folder.
  if (ec && argc > 0) ToolPath() = std::filesystem::absolute(argv[0], ec);
  CLI::App app("Trevosa's tool for authors: archives, segment sets, distributions and screens.", "trevosa");
  app.require_subcommand(1);
  app.set_version_flag("--version", std::string("trevosa ") + kTrevosaVersion, "print the version and end");
  // Arguments starting with "/" are paths, on Windows too (CLI11 would read them as options there).
  app.allow_windows_style_options(false);
  std::map<const CLI::App*, CommandRun> runs;
  for (const auto& [name, command] : Commands()) {
    CLI::App* sub = app.add_subcommand(name, command.summary);
    sub->footer(std::string("usage: trevosa ") + command.usage);
    runs[sub] = command.define(*sub);
  }
  try {
    // The help and version exceptions derive from ParseError, so their handlers must stand before
    // its handler.
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    // An unknown first argument leaves the name empty, which makes UsageError list all commands.
    const std::string name = argc > 1 && Commands().count(argv[1]) ? argv[1] : "";
    return UsageError(name);
  }
  return runs.at(app.get_subcommands().at(0))();
}

}  // namespace trevosa::tool

int main(int argc, char** argv) { return trevosa::tool::Run(argc, argv); }
