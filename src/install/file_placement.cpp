/*
 * Decides whether a new file may replace the one at its destination, and carries out the copy.
 * PlaceOver only compares and gives a verdict with a log note; CopyOrReplaceAtRestart does the
 * writing, with retries and a replacement at restart for a file in use.
 */
#include "install/file_placement.h"

#include "platform/portable/pe_version.h"
#include "setup/window_routines.h"

namespace trevosa::install {

Placement PlaceOver(FileSystem& files, const String& source, const String& destination) {
  const auto attributes = files.GetAttributes(destination);
  // With no file there, or a directory of that name, the default Placement says to write.
  if (!attributes || (*attributes & faDirectory)) return {};
  String old_bytes, new_bytes;
  try {
    old_bytes = files.ReadWholeFile(destination, FileShare::DenyNone);  // it may be in use
    new_bytes = files.ReadWholeFile(source);
  } catch (const EOSError&) {
    return {};  // the copy itself reports what is wrong
  }
  if (old_bytes == new_bytes) return {false, "Kept " + destination + ": the same file is there already"};
  const auto old_version = ReadPeFileVersion(old_bytes);
  const auto new_version = ReadPeFileVersion(new_bytes);
  // Without a version on both sides there is nothing to rank, so differing bytes mean the file is
  // replaced.
  if (!old_version || !new_version || *old_version < *new_version) return {};
  if (*old_version == *new_version)
    return {false, "Kept " + destination + ": the same version " + FileVersionText(*old_version) + " is there already"};
  return {false, "Kept newer " + destination + " (version " + FileVersionText(*old_version) + "; this setup has " +
                     FileVersionText(*new_version) + ")"};
}

String WaitingName(const String& destination) { return destination + ".~new"; }

bool CopyOrReplaceAtRestart(Services& services, const String& source, const String& destination) {
  for (int attempt = 0;; ++attempt) {
    try {
      CopyFileAs(services.files, source, destination);
      return false;
    } catch (const EOSError& e) {
      if (e.Code() != OsError::InUse) throw;
      // Attempts 0 to 3 make four tries with three waits between them, about three seconds in all.
      // Errors other than InUse are rethrown at once.
      if (attempt == kInUseRetries) break;
    }
    services.clock.Wait(kInUseRetryMilliseconds);
  }
  const String waiting = WaitingName(destination);
  CopyFileAs(services.files, source, waiting);
  if (!services.files.ReplaceFileAtRestart(waiting, destination)) {
    // Without a scheduled replacement the waiting copy would stay behind as a stray file.
    services.files.DeleteFile(waiting);
    throw EFCreateError("Cannot create file " + destination, OsError::InUse);
  }
  return true;
}

}  // namespace trevosa::install
