// The sections of the uninstall log (uninstaller.cfg), shared by the install run that writes it
// and the uninstaller that reads it. Every entry of every section but [Name] is a key with an empty value.
#pragma once

namespace trevosa::install {

// The log's file name in the installation directory.
inline constexpr const char* kUninstallLogName = "uninstaller.cfg";

// A full file path, or a directory + "*.*": files to delete.
inline constexpr const char* kFilesSection = "Files";
// Directories to remove when they are empty.
inline constexpr const char* kFolderSection = "Folder";
// Registry paths (root\key\section) to erase with everything below them.
inline constexpr const char* kRegistrySection = "Registry";
// Every file this install wrote, by its full path. A "*.*" entry of [Files] deletes only these.
inline constexpr const char* kInstalledFilesSection = "Installed Files";
// Every directory this install created that did not exist before; only these are removed or
// swept. A reinstall carries the earlier install's entries forward.
inline constexpr const char* kCreatedFoldersSection = "Created Folders";
// Every registry key this install created that did not exist before, by its root's name and
// path ("HKEY_CURRENT_USER\Software\Acme"): removed once it holds nothing. A reinstall carries the
// earlier install's entries forward.
inline constexpr const char* kCreatedKeysSection = "Created Keys";
// Destinations the install could not write (a key each, empty value); present only when some
// files were not installed.
inline constexpr const char* kFailedFilesSection = "Failed Files";
// "Title" = the application title. An install that did not write everything adds
// "Incomplete" = 1, and when an error stopped it, "Error" = the error's text.
inline constexpr const char* kNameSection = "Name";
inline constexpr const char* kTitleKey = "Title";
inline constexpr const char* kIncompleteKey = "Incomplete";
inline constexpr const char* kErrorKey = "Error";
// "Scope" = "user" for an install for the current user alone; absent for one for all users.
inline constexpr const char* kScopeKey = "Scope";
inline constexpr const char* kUserScope = "user";

}  // namespace trevosa::install
