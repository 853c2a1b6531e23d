// What changed on a simulated machine between two moments, read as Windows would show it:
// files, folders, shortcuts, INI values and registry values by their Windows names.
#pragma once

#include <map>
#include <set>

#include "platform/sim/machine_snapshot.h"
#include "platform/sim/reg_tree.h"
#include "platform/sim/sim_machine.h"
#include "tools/simulation.h"

namespace trevosa::tool {

// One moment of a machine: its snapshot, its registry, and the text of its .ini files (the
// snapshot keeps text only as it shows it).
struct MachineState {
  static MachineState Take(const sim::SimMachine& machine);
  sim::MachineSnapshot snapshot;
  sim::RegTree registry;
  std::map<String, String> ini_texts;  // by snapshot entry name
};

// A snapshot entry name as Windows names the thing: "file c/A/b.txt" -> {"file", "C:\A\b.txt"},
// "dir c/A/" -> {"folder", "C:\A"}, "key [HKEY_...\K]" -> {"key", "HKEY_...\K"}; the machine's
// own files (event log and the like) give an empty kind.
struct EntryName {
  String kind;
  String path;
  String host_relative;  // files and folders: the path below the machine folder
};
EntryName NameOfEntry(const String& entry);

// The Add/Remove entry the install made: the key below parent (a registry key path) that
// before lacks and after holds, by its full path with the names as the registry keeps them;
// empty when there is none.
String NewSubkey(const MachineState& before, const MachineState& after, const String& parent);

// Fills the install's part of report (files, folders, shortcuts, INI and registry values, the
// values of the Add/Remove entry report.add_remove_key, what it removed) from the machine
// before and after it. Windows paths in ignored (upper case) are the tool's own and left out.
void DescribeInstall(const MachineState& before, const MachineState& after, const sim::SimMachine& machine,
                     const std::set<String>& ignored, SimulationReport& report);

// The differences between before and the machine now, without their reasons yet.
std::vector<Leftover> ChangesSince(const MachineState& before, const sim::MachineSnapshot& now,
                                   const std::set<String>& ignored);

}  // namespace trevosa::tool
