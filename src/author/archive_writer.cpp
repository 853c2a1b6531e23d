/*
 * Builds an archive in memory. AddFile codes the data, AddCoded makes the entry header and applies
 * the key, and AddRaw appends the result and counts its expanded size. The archive header is made
 * only in Bytes, when the total is known, so Bytes may be called between additions.
 */
#include "author/archive_writer.h"

#include "author/lzh_encoder.h"
#include "base/exceptions.h"
#include "author/rle_encoder.h"

namespace trevosa::author {

ArchiveWriter::ArchiveWriter(String method_id, int32_t key) : method_id_(std::move(method_id)), key_(key) {}

void ArchiveWriter::AddFile(const EntryInfo& info, std::string_view data, TCompressionMethod method) {
  String coded;
  switch (method) {
    case coNone: coded.assign(data); break;
    case coRLE: coded = EncodeRLE(data); break;
    case coLZH: coded = EncodeLZH(data); break;
    default: throw Exception("ArchiveWriter: method " + String(MethodIdOf(method)) + " needs coded data");
  }
  // The size and byte sum describe the uncoded data, not what the encoder returned.
  AddCoded(info, coded, method, static_cast<int32_t>(data.size()), ByteSum(data.data(), data.size()));
}

void ArchiveWriter::AddCoded(const EntryInfo& info, std::string_view coded, TCompressionMethod method,
                             int32_t expanded_size, int32_t byte_sum) {
  EntryHeader h;
  h.name = info.name;
  h.name_length = static_cast<int16_t>(info.name.size());
  h.file_date = info.file_date;
  h.attributes = static_cast<int16_t>(info.attributes);
  h.expanded_size = expanded_size;
  h.stored_size = static_cast<int32_t>(coded.size());
  h.method = method;
  // Scramble works in place, so the caller's view is copied first.
  String data(coded);
  if (key_ > 0) {
    h.lock = kLockScrambled;
    // Added as unsigned, because signed overflow would be undefined; the sum wraps instead.
    h.checksum = static_cast<int32_t>(static_cast<uint32_t>(byte_sum) + static_cast<uint32_t>(key_));
    Scramble(data, key_);
  } else {
    h.lock = 0;
    h.checksum = byte_sum;
  }
  AddRaw(h, data);
}

void ArchiveWriter::AddRaw(const EntryHeader& header, std::string_view data) {
  entries_ += EncodeEntryHeader(header);
  entries_ += data;
  total_size_ += static_cast<uint32_t>(header.expanded_size);
}

String ArchiveWriter::Bytes() const {
  ArchiveHeader h;
  h.method_id = method_id_;
  h.total_size = TotalSize();
  h.archive_type = kArchiveTypeMulti;
  h.archive_lock = key_ > 0 ? kLockScrambled : 0;
  return EncodeArchiveHeader(h) + entries_;
}

void ArchiveWriter::Scramble(String& data, int32_t key) {
  const auto k = static_cast<uint32_t>(key);
  // With key 0x04030201, bytes 0 to 3 are XORed with 01, 02, 03, 04 and byte 4 with 01 again. A
  // second pass with the same key restores the data.
  for (size_t i = 0; i < data.size(); ++i)
    data[i] = static_cast<char>(static_cast<uint8_t>(data[i]) ^ static_cast<uint8_t>(k >> (8 * (i & 3))));
}

}  // namespace trevosa::author
