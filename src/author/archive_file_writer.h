// Writes an archive into a file entry by entry, never holding a whole entry in memory. An
// entry's header precedes its data and holds the coded size and the byte sum, so each entry is
// coded into a spool file first and then copied behind its header.
#pragma once

#include <cstdint>

#include "author/archive_writer.h"
#include "author/entry_coder.h"
#include "platform/file_system.h"

namespace trevosa::author {

class ArchiveFileWriter {
 public:
  // Writes the archive header at out's position; total_size is the sum of the sizes of the
  // files that will be added (the header needs it first). Entries are open (no key).
  ArchiveFileWriter(File& out, File& spool, const String& method_id, uint32_t total_size);

  // Codes size bytes of source (from its position) with method and adds them as an entry.
  void AddFile(const EntryInfo& info, File& source, uint32_t size, TCompressionMethod method);
  // Adds an entry of size bytes already coded with method: its coding is at the start of spool.
  void AddCoded(const EntryInfo& info, uint32_t size, TCompressionMethod method, const CodedEntry& coded,
                File& spool);

  // Bytes written so far, archive header included.
  uint64_t Size() const { return size_; }
  // Throws when the files added do not add up to the total given at the start.
  void Finish() const;

 private:
  File& out_;
  File& spool_;
  uint32_t total_size_;
  uint64_t added_ = 0;
  uint64_t size_ = 0;
};

}  // namespace trevosa::author
