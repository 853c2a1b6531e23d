/*
 * Scans the temp folder for run journals and undoes the installs they describe. A journal is read
 * under an exclusive open, parsed, and then deleted if it holds no change or was committed, or
 * handed to UndoRecords with the raw services, so the undoing is not itself journalled. A journal
 * whose undo is incomplete stays on disk, and the next start goes through all its records again.
 */
#include "transaction/recovery.h"

#include "transaction/transaction.h"

namespace trevosa::transaction {

std::vector<Recovered> RecoverUnfinishedInstalls(Services& raw, const std::function<void(const String&)>& note) {
  std::vector<Recovered> recovered;
  FileSystem& files = raw.files;
  const String temp = files.GetTempPath();
  for (const FindData& entry : files.FindFiles(temp + kRunJournalPrefix + "*.txt")) {
    if (entry.attributes & faDirectory) continue;
    const String path = temp + entry.name;
    String text;
    try {
      // A journal that is open is the one of a setup that is running now.
      auto file = files.OpenFile(path, FileAccess::Read, FileShare::Exclusive);
      const int64_t size = file->Size();
      if (size < 0 || size > (int64_t{64} << 20)) throw EReadError("Read error on " + path, OsError::Other);
      text.resize(static_cast<size_t>(size));
      // Read may give fewer bytes than asked for, so the text shrinks to what actually arrived.
      text.resize(file->Read(text.data(), text.size()));
    } catch (const EOSError&) {
      continue;
    }
    // Not even the first line: the program ended as it began the journal, before any change.
    if (text.find('\n') == String::npos) {
      files.DeleteFile(path);
      continue;
    }
    Journal journal;
    try {
      journal = ParseJournal(text);
    } catch (const EJournalError& e) {
      note("Left " + path + " alone: " + e.what());
      continue;
    }
    // Commit deletes the run journal only after the commit record is on disk; a program that ended
    // between the two leaves this file, and its changes must stay.
    if (journal.committed) {
      files.DeleteFile(path);
      continue;
    }
    Recovered r{journal.header.title};
    r.left = UndoRecords(raw, journal.records);
    r.complete = r.left.empty();
    if (r.complete) files.DeleteFile(path);
    note("The install of \"" + r.title + "\" into " + journal.header.install_dir + " did not finish: " +
         (r.complete ? String("its ") + std::to_string(journal.records.size()) + " changes were undone"
                     : std::to_string(r.left.size()) + " changes could not be undone yet, first " + r.left.front()));
    recovered.push_back(std::move(r));
  }
  return recovered;
}

String RecoveryMessage(const Recovered& r) {
  if (r.complete)
    return "The installation of \"" + r.title + "\" did not finish. Setup has undone the changes it had made.";
  // An incomplete result has at least one entry in left, because complete is set from
  // left.empty(), so front() is valid here.
  return "The installation of \"" + r.title + "\" did not finish. Setup could not undo all of its changes yet (" +
         r.left.front() + "); it will try again when it is next started.";
}

}  // namespace trevosa::transaction
