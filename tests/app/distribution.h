// A distribution on a simulated machine: setup.exe, install.cfg, finstall.cfg and a segment
// set made from a few files, and a headless run of the whole program over it.
#pragma once

#include <vector>

#include "platform/sim/sim_machine.h"

namespace trevosa::app::test {

struct PayloadFile {
  String name;  // stored name, "\" separated
  String data;
};

struct PayloadArchive {
  String template_text;
  std::vector<PayloadFile> files;
};

struct Distribution {
  String dir = "C:\\DIST";
  String install_cfg = "[Setup Screen]\r\nText Line 1=Acme App\r\n";
  String finstall_cfg =
      "Installation Directory,c:\\app\\readme.txt\r\nInstallation Directory,bin,c:\\app\\bin\\tool.dat\r\n";
  std::vector<PayloadArchive> archives;
  // Payload bytes of every segment but the last; empty: the set is one segment.
  std::vector<size_t> cuts;

  // Two archives: the application under c:\app\ (LZH coded) and the licence under c:\.
  static Distribution Sample();
};

// A file of 3000 bytes that codes to less.
String ToolBytes();

// Writes the distribution's files; gives the segment paths.
std::vector<String> WriteDistribution(FileSystem& files, const Distribution& d);
// The logical stream of the distribution's set, before it is cut into segments.
String LogicalStream(const Distribution& d);

struct HeadlessRun {
  int exit_code = 0;
  String output;  // dumps and the text of a stop
  String title;   // the application title the program set
};

// Runs the setup program on machine with cwd as the current directory and script as the
// user's actions, as the Linux program does.
HeadlessRun RunHeadless(sim::SimMachine& machine, const String& cwd, const String& script,
                        const std::vector<String>& args = {}, bool dump = false);

// Every file and directory below dir, as "name" or "name\" for a directory, sorted.
std::vector<String> TreeBelow(FileSystem& files, const String& dir);

}  // namespace trevosa::app::test
