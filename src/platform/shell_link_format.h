// The Shell Link binary format (.lnk files, as published in MS-SHLLINK): a writer for the
// simulated machine and a reader for tests and diagnosis. The reader takes outside bytes:
// every count and offset is checked against the file before it is used.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/exceptions.h"
#include "platform/shell.h"

namespace trevosa {

// A file the reader cannot take as a shell link; the message names the part that is wrong.
TREVOSA_EXCEPTION(EShellLinkFormat, Exception);

// What the writer needs to know about the target beyond the link itself.
struct ShellLinkTargetInfo {
  uint32_t file_attributes = 0x20;  // FILE_ATTRIBUTE_ARCHIVE
  uint32_t file_size = 0;
  uint32_t volume_serial = 0;
};

// A link as read back: the four values IShellLinkA was given, and the other strings a file
// may carry.
struct ShellLinkFile {
  ShellLink link;
  uint32_t link_flags = 0;
  String name;           // NAME_STRING (description)
  String relative_path;  // RELATIVE_PATH
  String arguments;      // COMMAND_LINE_ARGUMENTS
};

// LinkFlags bits used here.
enum : uint32_t {
  kHasLinkTargetIDList = 0x01,
  kHasLinkInfo = 0x02,
  kHasName = 0x04,
  kHasRelativePath = 0x08,
  kHasWorkingDir = 0x10,
  kHasArguments = 0x20,
  kHasIconLocation = 0x40,
  kIsUnicode = 0x80,
};

// Header, LinkInfo (VolumeID of a fixed drive and the local base path = the target), and the
// WORKING_DIR and ICON_LOCATION strings in UTF-16. Strings are ANSI (Windows-1252) text.
// Throws EShellLinkFormat when a string is too long for the format.
std::string EncodeShellLink(const ShellLink& link, const ShellLinkTargetInfo& info = {});

// Reads a .lnk file. The target is LocalBasePath + CommonPathSuffix of the LinkInfo (empty
// when the file has no local path). Throws EShellLinkFormat on anything malformed.
ShellLinkFile DecodeShellLink(std::string_view bytes);

}  // namespace trevosa
