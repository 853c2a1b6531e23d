// Profile files, registry, shell, clock and dialogs of the real Windows machine.
#pragma once

#include <memory>

#include "platform/services.h"
#include "platform/win32/win32_file_system.h"

namespace trevosa {

// INI-style files through the Windows profile API. A file given without a directory is looked for
// in the Windows directory, so callers should pass full paths.
class Win32ProfileStore : public ProfileStore {
 public:
  String GetString(const String& file, const String& section, const String& key, const String& def) override;
  bool WriteString(const String& file, const String& section, const String& key, const String& value) override;
  bool DeleteKey(const String& file, const String& section, const String& key) override;
  bool DeleteSection(const String& file, const String& section) override;
  std::vector<String> GetKeyNames(const String& file, const String& section) override;
};

// Paths are relative to the chosen root and use backslashes. Each call opens and closes its own
// key, so no handle outlives a call.
class Win32Registry : public RegistryStore {
 public:
  bool KeyExists(RegRoot root, const String& path) override;
  bool CreateKey(RegRoot root, const String& path) override;
  std::optional<RegValue> QueryValue(RegRoot root, const String& path, const String& name) override;
  bool SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) override;
  bool DeleteValue(RegRoot root, const String& path, const String& name) override;
  bool DeleteKey(RegRoot root, const String& path) override;
  std::vector<String> SubKeyNames(RegRoot root, const String& path) override;
  std::vector<String> ValueNames(RegRoot root, const String& path) override;
};

class Win32Shell : public Shell {
 public:
  int GetFileIconIndex(const String& path) override;
  void ShellExecuteOpen(const String& path, int show_command) override;
  void ShellExecuteDefault(const String& file, const String& parameters, const String& directory,
                           int show_command) override;
  int RunAndWait(const String& command_line, int show_mode) override;
  bool ExitWindows(uint32_t flags) override;
  bool SaveShellLink(const String& link_path, const ShellLink& link) override;
  std::optional<String> BatchFileText(const String& text) override;
};

class Win32Clock : public Clock {
 public:
  // Wall-clock time in the local zone, to the second; it can jump when the clock or daylight
  // saving changes.
  LocalDateTime Now() override;
  void Wait(int milliseconds) override;
};

class Win32Dialogs : public Dialogs {
 public:
  MsgResult MessageBox(const String& text, const String& caption, MsgButtons buttons) override;
  std::optional<String> InputBox(const String& caption, const String& prompt, const String& initial) override;
};

// Lets one holder at a time claim a name; destroying the returned object gives it up.
class Win32Mutexes : public NamedMutexes {
 public:
  std::unique_ptr<HeldMutex> Claim(const String& name) override;
};

// IsElevated tells about the running process, whose rights do not change by RunSelfElevated: the
// elevated work happens in the second process.
class Win32Elevation : public Elevation {
 public:
  bool IsElevated() override;
  ElevatedRun RunSelfElevated(const String& parameters) override;
};

// Every service of the machine the program runs on.
class Win32Machine {
 public:
  Win32Machine();
  // The reference points into this object, so the machine must outlive its users.
  Services& services() { return services_; }

 private:
  Win32FileSystem files_;
  Win32ProfileStore profiles_;
  Win32Registry registry_;
  Win32Shell shell_;
  Win32Clock clock_;
  Win32Dialogs dialogs_;
  Win32Mutexes mutexes_;
  Win32Elevation elevation_;
  // Stays last: members are built in the order declared, and the constructor passes the services
  // above into this one.
  Services services_;
};

}  // namespace trevosa
