/*
 * Streams an archive to a file whose header must announce the total size before any entry is known
 * to fit it. The constructor writes that header, each entry is appended behind its own header, and
 * a running sum of expanded sizes is kept. Call Finish after the last entry, as only it compares
 * the sum with the announcement.
 */
#include "author/archive_file_writer.h"

#include <limits>

#include "author/entry_coder.h"
#include "base/exceptions.h"

namespace trevosa::author {
namespace {

// Sizes are stored in signed 32-bit fields: 2147483647 bytes pass, one more throws.
void CheckEntrySize(uint32_t size) {
  if (size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    throw Exception("file larger than an archive entry can describe");
}

}  // namespace

ArchiveFileWriter::ArchiveFileWriter(File& out, File& spool, const String& method_id, uint32_t total_size)
    : out_(out), spool_(spool), total_size_(total_size) {
  if (total_size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
    throw Exception("archive larger than its 32-bit total size can describe");
  ArchiveHeader h;
  h.method_id = method_id;
  h.total_size = static_cast<int32_t>(total_size);
  h.archive_type = kArchiveTypeMulti;
  h.archive_lock = 0;
  const String bytes = EncodeArchiveHeader(h);
  WriteAll(out_, bytes);
  size_ = bytes.size();
}

void ArchiveFileWriter::AddFile(const EntryInfo& info, File& source, uint32_t size, TCompressionMethod method) {
  CheckEntrySize(size);
  // Each entry's coding overwrites the previous one from the start. Leftovers of a longer earlier
  // entry do no harm, since AddCoded copies just coded_size bytes.
  spool_.Seek(0, SeekOrigin::Begin);
  AddCoded(info, size, method, CodeEntry(source, size, method, spool_), spool_);
}

void ArchiveFileWriter::AddCoded(const EntryInfo& info, uint32_t size, TCompressionMethod method,
                                 const CodedEntry& coded, File& spool) {
  CheckEntrySize(size);
  EntryHeader h;
  h.name = info.name;
  h.name_length = static_cast<int16_t>(info.name.size());
  h.file_date = info.file_date;
  h.attributes = static_cast<int16_t>(info.attributes);
  h.expanded_size = static_cast<int32_t>(size);
  h.stored_size = static_cast<int32_t>(coded.coded_size);
  h.method = method;
  h.checksum = coded.byte_sum;
  h.lock = 0;
  const String header = EncodeEntryHeader(h);
  WriteAll(out_, header);
  spool.Seek(0, SeekOrigin::Begin);
  CopyBytes(spool, out_, coded.coded_size);
  size_ += header.size() + coded.coded_size;
  added_ += size;
}

void ArchiveFileWriter::Finish() const {
  // added_ has 64 bits, so a sum beyond 32 bits cannot wrap round and match by chance.
  if (added_ != total_size_)
    throw Exception("archive entries add up to " + std::to_string(added_) + " bytes, not the " +
                    std::to_string(total_size_) + " its header announced");
}

}  // namespace trevosa::author
