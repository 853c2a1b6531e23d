// The exception classes of the system; each carries the exact text shown to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace trevosa {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

#define TREVOSA_EXCEPTION(Name, Base)                                   \
  class Name : public Base {                                            \
   public:                                                              \
    explicit Name(const std::string& message) : Base(message) {}        \
  }

// Why an operating-system call failed, as far as callers need to tell the cases apart.
enum class OsError { None, NotFound, PathNotFound, AccessDenied, InUse, DiskFull, AlreadyExists, Other };

// The reason in words, for logs: "in use by another program", ...
const char* OsErrorText(OsError error);

// A failure reported by the platform; carries the reason.
class EOSError : public Exception {
 public:
  EOSError(const std::string& message, OsError code) : Exception(message), code_(code) {}
  OsError Code() const { return code_; }
  // The message with its reason: "Cannot open file X (access denied)".
  std::string WithReason() const { return std::string(what()) + " (" + OsErrorText(code_) + ")"; }

 private:
  OsError code_;
};

// An error's text for logs and messages, with the system's reason where there is one.
std::string ErrorText(const std::exception& e);

#define TREVOSA_OS_EXCEPTION(Name)                                                       \
  class Name : public EOSError {                                                         \
   public:                                                                               \
    explicit Name(const std::string& message, OsError code = OsError::Other)             \
        : EOSError(message, code) {}                                                     \
  }

TREVOSA_OS_EXCEPTION(EInOutError);    // a directory or file operation failed
TREVOSA_OS_EXCEPTION(EFOpenError);    // "Cannot open file %s"
TREVOSA_OS_EXCEPTION(EFCreateError);  // "Cannot create file %s"
TREVOSA_OS_EXCEPTION(EReadError);
TREVOSA_OS_EXCEPTION(EWriteError);

TREVOSA_EXCEPTION(EListError, Exception);
TREVOSA_EXCEPTION(EIniFileException, Exception);  // "Unable to write to %s"
TREVOSA_EXCEPTION(ERegistryException, Exception); // "Failed to create key %s", "Invalid data type for '%s'"

// Replaces the first "%s" of format by arg.
std::string FormatMessage(const std::string& format, const std::string& arg);

}  // namespace trevosa
