/*
 * Keeps the settings in a nested map that the constructor fills from the file once. The typed
 * getters go through Get with their own defaults, and Set changes the map and writes the whole
 * file again at once. Sections and keys are upper-cased both when stored and when looked up, so
 * their letter case does not matter.
 */
#include "platform/sim/machine_settings.h"

#include <cstdio>
#include <fstream>

namespace trevosa::sim {

MachineSettings::MachineSettings(std::filesystem::path file) : file_(std::move(file)) { Load(); }

// A plain INI file: [Section] lines and key=value lines; nothing else is kept.
void MachineSettings::Load() {
  std::ifstream in(file_);
  String line, section;
  while (std::getline(in, line)) {
    String t = Trim(line);
    if (t.size() >= 2 && t.front() == '[' && t.back() == ']') {
      // Keys ahead of the first header fall under the empty section, which Save writes as "[]" and
      // this branch reads back the same way.
      section = UpperCaseAZ(t.substr(1, t.size() - 2));
    } else if (size_t eq = t.find('='); eq != String::npos) {
      // The first '=' divides the line, so "a = b=c" gives key A with value "b=c". A repeated key
      // takes the last value.
      values_[section][UpperCaseAZ(Trim(t.substr(0, eq)))] = Trim(t.substr(eq + 1));
    }
  }
}

void MachineSettings::Save() const {
  // Written from the map alone: comments in the file are gone after the first Set, and sections
  // and keys come out sorted.
  std::ofstream out(file_, std::ios::trunc);
  for (const auto& [section, keys] : values_) {
    out << '[' << section << "]\n";
    for (const auto& [key, value] : keys) out << key << '=' << value << '\n';
  }
}

String MachineSettings::Get(const String& section, const String& key, const String& def) const {
  auto s = values_.find(UpperCaseAZ(section));
  if (s == values_.end()) return def;
  auto k = s->second.find(UpperCaseAZ(key));
  return k == s->second.end() ? def : k->second;
}

void MachineSettings::Set(const String& section, const String& key, const String& value) {
  values_[UpperCaseAZ(section)][UpperCaseAZ(key)] = value;
  Save();
}

String MachineSettings::WindowsDir() const { return Get("Machine", "WindowsDir", "C:\\WINDOWS"); }

String MachineSettings::TempDir() const {
  return IncludeTrailingBackslash(Get("Machine", "TempDir", WindowsDir() + "\\Temp"));
}

uint64_t MachineSettings::FreeSpace(char drive) const {
  String v = Get("FreeSpace", String(1, UpperAZ(drive)), "1073741824");
  try {
    // stoull throws on text without a leading number and on overflow; both count as a full disk.
    return std::stoull(v);
  } catch (...) {
    return 0;
  }
}

void MachineSettings::SetFreeSpace(char drive, uint64_t bytes) {
  Set("FreeSpace", String(1, UpperAZ(drive)), std::to_string(bytes));
}

int MachineSettings::ExitCodeOf(const String& program_name) const {
  auto v = ParseInteger(Get("ExitCodes", program_name, "0"));
  return v ? *v : 0;
}

std::optional<LocalDateTime> MachineSettings::FixedTime() const {
  String v = Get("Clock", "Now", "");
  LocalDateTime t;
  // All six numbers must be read; an unset clock is the empty string, which gives none.
  if (std::sscanf(v.c_str(), "%d-%d-%d %d:%d:%d", &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second) != 6)
    return std::nullopt;
  return t;
}

}  // namespace trevosa::sim
