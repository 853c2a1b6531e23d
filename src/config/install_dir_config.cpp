/*
 * Turns the configured main directory into a path, either by plain joining or through a registry
 * value the text names. For a lookup, DefaultInstallDir with an empty name supplies the base of
 * the fallback, and ResolveRegistryLookupUnder then parses the text and reads the value.
 */
#include "config/install_dir_config.h"

#include "base/exceptions.h"
#include "setup/registry.h"
#include "setup/routines.h"

namespace trevosa::config {

String DefaultInstallDir(const String& main_directory, bool under_program_files, const String& drive_root) {
  return drive_root + (under_program_files ? "Program Files\\" : "") + main_directory;
}

bool IsRegistryLookup(const String& main_directory) { return StartsWith(main_directory, "HKEY_"); }

String ResolveRegistryLookup(RegistryStore& registry, const String& main_directory,
                             bool under_program_files, const String& drive_root) {
  const String base = DefaultInstallDir(String(), under_program_files, drive_root);
  return ResolveRegistryLookupUnder(registry, main_directory, base);
}

String ResolveRegistryLookupUnder(RegistryStore& registry, const String& main_directory, const String& fallback_base) {
  String rest = main_directory;
  const String root_name = SplitFirst(rest, ',');
  String key_path = SplitFirst(rest, ',');
  const String value_name = SplitFirst(rest, ',');
  // Three fields are off by now, so rest is all that follows the third comma:
  // "HKEY_LOCAL_MACHINE,Software\X,Dir,App" with base "C:\" falls back to "C:\App".
  const String fallback = fallback_base + rest;
  if (key_path.empty() || key_path[0] != '\\') key_path = "\\" + key_path;

  TRegistry reg(registry);
  reg.SetRootKey(root_name == "HKEY_LOCAL_MACHINE" ? RegRoot::LocalMachine : RegRoot::CurrentUser);
  if (!reg.OpenKey(key_path, false)) return fallback;
  String value;
  try {
    // On a throw value stays empty, so the key is still closed and the fallback returned.
    value = reg.ReadString(value_name);
  } catch (const ERegistryException&) {
    // A value of another type is no directory; the lookup failed.
  }
  reg.CloseKey();
  return value.empty() ? fallback : value;
}

}  // namespace trevosa::config
