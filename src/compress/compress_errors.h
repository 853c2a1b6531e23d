// The exception classes of the archive component, each with its fixed message.
#pragma once

#include <string>

#include "base/exceptions.h"

namespace trevosa {

// Base of every error the archive component raises itself.
TREVOSA_EXCEPTION(ECompressError, Exception);

TREVOSA_EXCEPTION(EInvalidHeader, ECompressError);
TREVOSA_EXCEPTION(EInvalidHeaderArchiveType, ECompressError);
TREVOSA_EXCEPTION(EUnrecognizedCompressionMethod, ECompressError);
TREVOSA_EXCEPTION(EInvalidKey, ECompressError);
TREVOSA_EXCEPTION(EBadChecksum, ECompressError);
TREVOSA_EXCEPTION(ELZHBadDecodeTable, ECompressError);
TREVOSA_EXCEPTION(EInsufficientDiskSpace, ECompressError);
TREVOSA_EXCEPTION(EUnableToCompress, ECompressError);
// A stored name that would leave the target directory ("..", a drive, a network path).
TREVOSA_EXCEPTION(EUnsafeFileName, ECompressError);

inline constexpr const char* kMsgInvalidHeader = "Can't recognize compressed file header";
inline constexpr const char* kMsgArchiveType = "Archive type must be caMulti";
inline constexpr const char* kMsgInvalidKey = "File locked -- valid key required";
inline constexpr const char* kMsgBadChecksum = "Bad checksum during expansion -- data may be invalid";
inline constexpr const char* kMsgBadDecodeTable = "Bad decode table in archive!";
inline constexpr const char* kMsgUnableToCompress = "Could not compress data, will store instead";

// "Unrecognized compression method: "<id>" in header"
std::string UnrecognizedMethodMessage(const std::string& id);
// "Not enough disk space to expand <path>"
std::string InsufficientSpaceMessage(const std::string& path);
// "Unsafe file name in archive: <name>"
std::string UnsafeFileNameMessage(const std::string& name);

}  // namespace trevosa
