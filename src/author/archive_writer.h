// Writes archives of the TCompress format: archive header, then each entry's header, name
// and coded data. Entries of a writer with a key greater than 0 are locked and scrambled.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "compress/archive_format.h"

namespace trevosa::author {

struct EntryInfo {
  String name;                      // "\" separated
  int32_t file_date = 0x00210000;   // MS-DOS stamp; 1 January 1980 by default
  uint16_t attributes = 0x20;       // archive
};

class ArchiveWriter {
 public:
  // method_id goes into the archive header; key 0 (or less) writes open entries.
  explicit ArchiveWriter(String method_id = "LH5", int32_t key = 0);

  // Codes data with method (coNone, coRLE or coLZH) and adds it.
  void AddFile(const EntryInfo& info, std::string_view data, TCompressionMethod method);
  // Adds data already coded by another encoder (an LH5 stream, custom coding): expanded_size
  // and byte_sum describe the expanded bytes.
  void AddCoded(const EntryInfo& info, std::string_view coded, TCompressionMethod method,
                int32_t expanded_size, int32_t byte_sum);
  // Adds an entry exactly as given: header fields, name and data bytes untouched.
  void AddRaw(const EntryHeader& header, std::string_view data);

  // The whole archive. Entries follow each other with nothing after the last one.
  String Bytes() const;
  // TotalSize as written into the archive header (the sum of the expanded sizes).
  int32_t TotalSize() const { return static_cast<int32_t>(total_size_); }

  // XORs data with the key bytes, least significant first, starting again for every entry.
  static void Scramble(String& data, int32_t key);

 private:
  String method_id_;
  int32_t key_;
  uint32_t total_size_ = 0;
  String entries_;
};

}  // namespace trevosa::author
