// <windows.h> for the back end, without the A/W macros that would rename our own methods
// (FileSystem::CreateFile, Dialogs::MessageBox, ...). Win32 calls here name the A forms.
#pragma once

#include <windows.h>

#undef CreateFile
#undef DeleteFile
#undef MoveFile
#undef CreateDirectory
#undef RemoveDirectory
#undef GetDiskFreeSpace
#undef GetCurrentDirectory
#undef SetCurrentDirectory
#undef GetFullPathName
#undef GetWindowsDirectory
#undef GetTempPath
#undef GetShortPathName
#undef MessageBox
#undef ExitWindows
