/*
 * Turns error codes and exceptions into text. ErrorText finds out by dynamic_cast whether an
 * exception carries a system reason, and if so WithReason appends the words from OsErrorText.
 */
#include "base/exceptions.h"

namespace trevosa {

const char* OsErrorText(OsError error) {
  switch (error) {
    case OsError::None: return "no error";
    case OsError::NotFound: return "file not found";
    case OsError::PathNotFound: return "path not found";
    case OsError::AccessDenied: return "access denied";
    case OsError::InUse: return "in use by another program";
    case OsError::DiskFull: return "disk full";
    case OsError::AlreadyExists: return "already exists";
    case OsError::Other: return "system error";
  }
  // Reached only by a value outside the enumeration.
  return "system error";
}

std::string FormatMessage(const std::string& format, const std::string& arg) {
  std::string r = format;
  size_t p = r.find("%s");
  if (p != std::string::npos) r.replace(p, 2, arg);
  return r;
}

std::string ErrorText(const std::exception& e) {
  // Other is left out because "(system error)" would add nothing to the message.
  if (const auto* os = dynamic_cast<const EOSError*>(&e); os && os->Code() != OsError::Other) return os->WithReason();
  return e.what();
}

}  // namespace trevosa
