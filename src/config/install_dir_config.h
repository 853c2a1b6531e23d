// The default installation directory from "Main Directory" and "Under Program Files",
// including the registry lookup form "HKEY_root,key path,value name,fallback directory".
#pragma once

#include "platform/registry_store.h"

namespace trevosa::config {

// R + "Program Files\" + main_directory, or R + main_directory. drive_root is R ("C:\").
String DefaultInstallDir(const String& main_directory, bool under_program_files, const String& drive_root);

// Whether main_directory is a registry lookup: its first five characters are "HKEY_".
bool IsRegistryLookup(const String& main_directory);

// The directory a registry lookup gives: the stored string value exactly as stored, or the
// fallback (with "Program Files\" when under_program_files, and the drive root) when the key
// is missing, the value is missing or empty, or the value is not a string.
String ResolveRegistryLookup(RegistryStore& registry, const String& main_directory,
                             bool under_program_files, const String& drive_root);
// The same with the fallback directory below fallback_base (with trailing backslash).
String ResolveRegistryLookupUnder(RegistryStore& registry, const String& main_directory, const String& fallback_base);

}  // namespace trevosa::config
