// The simulated machine's settings, kept in <machine>/machine.ini.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>

#include "base/text.h"
#include "platform/file_system.h"

namespace trevosa::sim {

class MachineSettings {
 public:
  explicit MachineSettings(std::filesystem::path file);

  String WindowsDir() const;          // "C:\WINDOWS"
  String TempDir() const;             // with trailing backslash
  uint64_t FreeSpace(char drive) const;
  void SetFreeSpace(char drive, uint64_t bytes);
  // Exit code a started program gives, by its file name (upper case); 0 when not set.
  int ExitCodeOf(const String& program_name) const;
  // The machine's clock: a fixed time when set, else the host's local time.
  std::optional<LocalDateTime> FixedTime() const;

  String Get(const String& section, const String& key, const String& def) const;
  void Set(const String& section, const String& key, const String& value);

 private:
  void Load();
  void Save() const;
  std::filesystem::path file_;
  std::map<String, std::map<String, String>> values_;  // upper-cased section and key
};

}  // namespace trevosa::sim
