// Times the install run of a large payload on a simulated machine (not a test: timing never
// goes into one). Usage: install_bench [FILES [--no-compare]]   (default 5000, in folders of 100)
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "install_fixture.h"
#include "setup/registry.h"

using namespace trevosa;
using Timer = std::chrono::steady_clock;

static double Ms(Timer::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 5000;
  install::test::InstallFixture f;
  f.Config("Display Desktop Options=0");
  String list;
  for (int i = 0; i < count; ++i) {
    const String dir = "d" + std::to_string(i / 100);
    const String name = "file" + std::to_string(i) + ".dat";
    list += "Installation Directory," + dir + ",C:\\" + dir + "\\" + name + "\r\n";
    f.Payload(dir + "\\" + name, "payload bytes of " + name);
  }
  f.FileList(list);
  f.Start();

  const auto start = Timer::now();
  f.InstallTo("C:\\Apps\\Bench");
  const auto took = Timer::now() - start;
  if (f.Page() != ui::kFinishedPage) {
    std::fprintf(stderr, "the install did not finish\n");
    return 1;
  }
  const String log = f.files().ReadWholeFile("C:\\Apps\\Bench\\uninstaller.cfg");
  std::printf("install run of %d files: %.0f ms; log %zu bytes\n", count, Ms(took), log.size());

  // The log writer alone: the same entries written again, with its flushes, to a new file.
  {
    const IniText written(log);
    install::UninstallLog again(f.files());
    const auto log_start = Timer::now();
    again.Open("C:\\Apps\\Bench\\again.cfg");
    for (const char* section : {install::kInstalledFilesSection, install::kFilesSection,
                                install::kCreatedFoldersSection, install::kNameSection})
      for (const String& key : written.KeyNames(section)) again.Write(section, key);
    again.Close();
    std::printf("the log writer alone: %.1f ms\n", Ms(Timer::now() - log_start));
  }
  if (argc > 2 && String(argv[2]) == "--no-compare") return 0;
  // For comparison: the first entries of the same log written one by one through the profile
  // service, which reads and rewrites the whole file for each.
  const int sample = count < 1000 ? count : 1000;
  TIniFile ini(f.services().profiles, "C:\\Apps\\Bench\\profile.cfg");
  const auto profile_start = Timer::now();
  for (int i = 0; i < sample; ++i) ini.WriteString("Installed Files", "C:\\Apps\\Bench\\d\\file" + std::to_string(i), "");
  std::printf("%d entries through the profile service: %.0f ms\n", sample, Ms(Timer::now() - profile_start));
  return 0;
}
