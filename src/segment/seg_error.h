// The error class of the segment component and its fixed messages.
#pragma once

#include "base/exceptions.h"

namespace trevosa {

TREVOSA_EXCEPTION(ESegError, Exception);

namespace seg_message {
inline constexpr const char* kAborted = "(TSegCompress) Operation aborted by user";
inline constexpr const char* kStreamOpenFailed = "(TSegCompress) Stream open failed";
inline constexpr const char* kStreamReadFailed = "(TSegCompress) Stream read failed";
inline constexpr const char* kInvalidSegmentId = "(TSegCompress) Invalid Segment ID Header";
inline constexpr const char* kInvalidSegmentHeader = "(TSegCompress) Invalid Segment Header ID";
inline constexpr const char* kInvalidScanId = "(TSegCompress) Invalid Scan ID Header";
inline constexpr const char* kInvalidArchiveId = "(TSegCompress) Invalid Archive ID Header";
inline constexpr const char* kInvalidSequence = "(TSegCompress) Invalid Archive sequence number";
// A scan header whose template or record length does not fit the 8192-byte work buffer.
inline constexpr const char* kInvalidScanHeader = "(TSegCompress) Invalid Scan Header";
// A template whose directory holds a ":" after the drive: no such directory can be made.
inline constexpr const char* kInvalidTemplateDirectory = "(TSegCompress) Invalid template directory";
}  // namespace seg_message

}  // namespace trevosa
