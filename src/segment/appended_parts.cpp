/*
 * Builds, detects and reads back the table of files carried behind a program's PE image.
 * EncodeAppendedTable lays out the header and table for parts that are to follow in the same
 * order. On the reading side, FindAppendedParts derives the block's position from the PE headers
 * and looks only for the magic; ReadAppendedParts takes that layout and checks the counts, sizes
 * and offsets before using them. Both sides apply the same name rules, and offsets stored relative
 * to the block become file offsets in the returned parts.
 */
#include "segment/appended_parts.h"

#include <algorithm>
#include <array>
#include <set>

namespace trevosa {

namespace {

const char* const kDamaged = "The setup data appended to the program is damaged: ";

void PutU32(String& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
void PutU64(String& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
uint64_t GetLE(std::string_view bytes, size_t at, int width) {
  uint64_t v = 0;
  // Starts at the highest byte, so the bytes 0x34 0x12 give 0x12 first and then 0x1234.
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

// A part is presented as a file beside the program, so its name must be one file name.
bool IsPlainFileName(std::string_view name) {
  // The length must stay below the 32-byte field so that a NUL ends the stored name: 31 characters
  // pass, 32 do not.
  if (name.empty() || name.size() >= kAppendedNameField || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(), [](char c) {
    return static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ||
           std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
  });
}

void Require(bool ok, const String& what) {
  if (!ok) throw EAppendedPartsError(kDamaged + what);
}

// Reads exactly count bytes at offset, or says the file ends too soon.
String ReadAt(File& file, uint64_t offset, uint64_t count) {
  String bytes(count, '\0');
  file.Seek(static_cast<int64_t>(offset), SeekOrigin::Begin);
  size_t done = 0;
  // Read may deliver fewer bytes than asked for, so only a result of 0 counts as the end of the
  // file.
  while (done < count) {
    const size_t got = file.Read(bytes.data() + done, count - done);
    if (got == 0) break;
    done += got;
  }
  Require(done == count, "the file ends before its setup data does");
  return bytes;
}

}  // namespace

uint32_t AppendedTableChecksum(std::string_view table) {
  uint32_t crc = 0xFFFFFFFF;
  for (char c : table) {
    crc ^= static_cast<uint8_t>(c);
    // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int bit = 0; bit < 8; ++bit) crc = crc >> 1 ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

String EncodeAppendedTable(const std::vector<std::pair<String, uint64_t>>& parts) {
  if (parts.empty() || parts.size() > kMaxAppendedParts)
    throw EAppendedPartsError("a program carries 1 to " + std::to_string(kMaxAppendedParts) + " appended files");
  std::set<String> seen;
  String table;
  // With two parts of 100 and 50 bytes the table ends at 32 + 2 * 48 = 128, so the parts get
  // offsets 128 and 228, and the loop leaves 278, which the header stores as the block size.
  uint64_t offset = kAppendedHeaderSize + parts.size() * kAppendedEntrySize;
  for (const auto& [name, size] : parts) {
    if (!IsPlainFileName(name)) throw EAppendedPartsError("cannot append a file named \"" + name + "\"");
    // The upper-cased name is the key, so setup.cfg and SETUP.CFG count as the same file.
    if (!seen.insert(UpperCaseAZ(name)).second) throw EAppendedPartsError("the file " + name + " is appended twice");
    String field = name;
    field.resize(kAppendedNameField, '\0');
    table += field;
    PutU64(table, offset);
    PutU64(table, size);
    offset += size;
  }
  String header(kAppendedPartsMagic);
  PutU32(header, kAppendedPartsVersion);
  PutU32(header, static_cast<uint32_t>(parts.size()));
  PutU64(header, offset);
  PutU32(header, AppendedTableChecksum(table));
  PutU32(header, 0);
  return header + table;
}

std::optional<PeLayout> FindAppendedParts(File& program) {
  const int64_t file_size = program.Size();
  String head(static_cast<size_t>(std::min<int64_t>(file_size, kPeLayoutHeadBytes)), '\0');
  program.Seek(0, SeekOrigin::Begin);
  // After a short read, head shrinks to the bytes that came from the file, so ReadPeLayout does
  // not see the NUL fill.
  head.resize(program.Read(head.data(), head.size()));
  const std::optional<PeLayout> layout = ReadPeLayout(head);
  // Section ends are 32-bit sums: image_end + 8 cannot wrap.
  if (!layout || layout->image_end + kAppendedPartsMagic.size() > static_cast<uint64_t>(file_size)) return std::nullopt;
  char magic[8];
  program.Seek(static_cast<int64_t>(layout->image_end), SeekOrigin::Begin);
  if (program.Read(magic, sizeof magic) != sizeof magic || std::string_view(magic, 8) != kAppendedPartsMagic)
    return std::nullopt;
  return layout;
}

std::vector<AppendedPart> ReadAppendedParts(File& program, const PeLayout& layout) {
  const uint64_t file_size = static_cast<uint64_t>(program.Size());
  const uint64_t block_at = layout.image_end;
  // block_at is compared first because the subtraction is unsigned and would wrap if the image
  // ended past the end of the file.
  Require(block_at <= file_size && kAppendedHeaderSize <= file_size - block_at, "its header is cut short");
  const String header = ReadAt(program, block_at, kAppendedHeaderSize);
  Require(std::string_view(header).substr(0, 8) == kAppendedPartsMagic, "no setup data follows the program");
  Require(GetLE(header, 8, 4) == kAppendedPartsVersion, "version " + std::to_string(GetLE(header, 8, 4)) +
                                                             " is not one this program reads");
  const uint64_t count = GetLE(header, 12, 4), block_size = GetLE(header, 16, 8);
  // Limiting count also limits the table read below to 1024 * 48 = 49152 bytes, before memory is
  // reserved for it.
  Require(count >= 1 && count <= kMaxAppendedParts, "it names " + std::to_string(count) + " files");
  const uint64_t table_end = kAppendedHeaderSize + count * kAppendedEntrySize;
  Require(block_size >= table_end, "its size is smaller than its table");
  // With a 1000-byte file, block_at 900 and block_size 150, the message says 50 too short. The
  // text is built even when the check passes; its subtraction then merely wraps and the result is
  // dropped.
  Require(block_size <= file_size - block_at, "the file is " + std::to_string(file_size) + " bytes, " +
                                                  std::to_string(block_size - (file_size - block_at)) + " too short");
  const String table = ReadAt(program, block_at + kAppendedHeaderSize, table_end - kAppendedHeaderSize);
  Require(AppendedTableChecksum(table) == GetLE(header, 24, 4), "its table does not match its checksum");

  std::vector<AppendedPart> parts;
  std::set<String> seen;
  for (uint64_t i = 0; i < count; ++i) {
    const std::string_view entry = std::string_view(table).substr(i * kAppendedEntrySize, kAppendedEntrySize);
    const std::string_view field = entry.substr(0, kAppendedNameField);
    // Without a NUL, find gives npos and name takes all 32 characters, which IsPlainFileName then
    // refuses as too long.
    const String name(field.substr(0, field.find('\0')));
    Require(IsPlainFileName(name) && seen.insert(UpperCaseAZ(name)).second,
            "entry " + std::to_string(i + 1) + " has no usable file name");
    const uint64_t offset = GetLE(entry, 32, 8), size = GetLE(entry, 40, 8);
    // offset is held to block_size before the subtraction, and size is compared with what remains,
    // so neither step can wrap as offset + size could.
    Require(offset >= table_end && offset <= block_size && size <= block_size - offset,
            name + " lies outside the setup data");
    parts.push_back({name, block_at + offset, size});
  }
  return parts;
}

}  // namespace trevosa
