// MS-DOS date and time stamps as archives store them: time in the low 16 bits (seconds / 2,
// minutes, hours), date in the high 16 bits (day, month, years since 1980).
#pragma once

#include <cstdint>
#include <optional>

#include "platform/file_system.h"

namespace trevosa {

// Nothing for a stamp whose fields are out of range (month 0, hour 25, ...).
std::optional<LocalDateTime> DosDateTimeToLocal(int32_t stamp);
// Years before 1980 give 1 January 1980; odd seconds round down.
int32_t LocalToDosDateTime(const LocalDateTime& time);

}  // namespace trevosa
