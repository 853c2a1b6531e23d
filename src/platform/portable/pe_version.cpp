#include "platform/portable/pe_version.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/portable/pe_format.h"

namespace trevosa {

namespace {

// Thrown on any field out of bounds or any malformed structure; ReadPeFileVersion turns it into
// "no version".
struct NoVersion {};

void Require(bool ok) {
  if (!ok) throw NoVersion{};
}

// Little-endian fields of a range of bytes; a read outside it means no version.
class Bytes {
 public:
  explicit Bytes(std::string_view bytes) : b_(bytes) {}
  explicit Bytes(pe::LittleEndian bytes) : b_(bytes) {}
  uint64_t size() const { return b_.size(); }
  Bytes Sub(uint64_t at, uint64_t n) const { return Bytes(Checked(b_.Sub(at, n))); }
  uint16_t U16(uint64_t at) const { return static_cast<uint16_t>(Checked(b_.U16(at))); }
  uint32_t U32(uint64_t at) const { return Checked(b_.U32(at)); }
  bool Holds(uint64_t at, std::string_view expected) const { return b_.Holds(at, expected); }
  const pe::LittleEndian& View() const { return b_; }

 private:
  template <typename T>
  static T Checked(std::optional<T> value) {
    Require(value.has_value());
    return *value;
  }
  pe::LittleEndian b_;
};

using pe::kCoffHeaderSize;
using pe::kPe32Magic;
using pe::kPe32PlusMagic;
using pe::kSectionHeaderSize;
constexpr uint32_t kResourceDirectory = 2;  // index in the optional header's data directories
constexpr uint32_t kRtVersion = 16;
constexpr uint32_t kSubdirectoryBit = 0x80000000;
constexpr uint64_t kResourceDirectoryHeaderSize = 16;
constexpr uint64_t kResourceEntrySize = 8;
constexpr uint32_t kFixedFileInfoSignature = 0xFEEF04BD;
constexpr uint64_t kFixedFileInfoSize = 52;

uint64_t CoffHeader(const Bytes& file) {
  const auto at = pe::CoffHeaderAt(file.View());
  Require(at.has_value());
  return *at;
}

// A PE image's sections, through which relative virtual addresses are found in the file.
class PeImage {
 public:
  explicit PeImage(Bytes file) : file_(file) {
    const uint64_t coff = CoffHeader(file);
    section_count_ = file_.U16(coff + 2);
    const uint16_t optional_size = file_.U16(coff + 16);
    const Bytes optional = file_.Sub(coff + kCoffHeaderSize, optional_size);
    const uint16_t magic = optional.U16(0);
    Require(magic == kPe32Magic || magic == kPe32PlusMagic);
    const uint64_t directory_count_at = pe::DirectoryCountAt(magic);
    Require(optional.U32(directory_count_at) > kResourceDirectory);
    const uint64_t resources_at = directory_count_at + 4 + 8 * kResourceDirectory;
    resource_rva_ = optional.U32(resources_at);
    resource_size_ = optional.U32(resources_at + 4);
    sections_ = file_.Sub(coff + kCoffHeaderSize + optional_size, section_count_ * kSectionHeaderSize);
  }

  // The resource directory tree; offsets inside it are relative to its start.
  Bytes Resources() const { return AtRva(resource_rva_, resource_size_); }

  // The `size` bytes at `rva`, all from the file data of one section.
  Bytes AtRva(uint32_t rva, uint32_t size) const {
    for (uint64_t i = 0; i < section_count_; ++i) {
      const Bytes header = sections_.Sub(i * kSectionHeaderSize, kSectionHeaderSize);
      const uint32_t virtual_size = header.U32(8);
      const uint32_t start = header.U32(12);
      const uint32_t raw_size = header.U32(16);
      const uint32_t raw_at = header.U32(20);
      // In memory a section spans its virtual size (its raw size when that is 0); only the part
      // backed by raw data is in the file.
      const uint32_t span = virtual_size != 0 ? virtual_size : raw_size;
      if (rva < start || rva - start >= span) continue;
      const uint64_t in_file = std::min(span, raw_size);
      const uint64_t offset = rva - start;
      Require(offset + size <= in_file);
      return file_.Sub(raw_at + offset, size);
    }
    throw NoVersion{};
  }

 private:
  Bytes file_;
  Bytes sections_{std::string_view()};
  uint64_t section_count_ = 0;
  uint32_t resource_rva_ = 0, resource_size_ = 0;
};

// One entry of an IMAGE_RESOURCE_DIRECTORY: a name (an id, or a string offset when the high bit
// is set) and a target (a subdirectory when the high bit is set, else a data entry).
struct ResourceEntry {
  uint32_t name, target;
  bool IsSubdirectory() const { return (target & kSubdirectoryBit) != 0; }
  uint32_t Offset() const { return target & ~kSubdirectoryBit; }
};

uint64_t EntryCount(const Bytes& tree, uint64_t directory) {
  return uint64_t{tree.U16(directory + 12)} + tree.U16(directory + 14);
}

ResourceEntry EntryAt(const Bytes& tree, uint64_t directory, uint64_t index) {
  const uint64_t at = directory + kResourceDirectoryHeaderSize + index * kResourceEntrySize;
  return {tree.U32(at), tree.U32(at + 4)};
}

// The directory's first entry, which must be a subdirectory or a data entry as asked.
ResourceEntry FirstEntry(const Bytes& tree, uint64_t directory, bool subdirectory) {
  Require(EntryCount(tree, directory) > 0);
  const ResourceEntry entry = EntryAt(tree, directory, 0);
  Require(entry.IsSubdirectory() == subdirectory);
  return entry;
}

// The RT_VERSION data (type 16 -> first name -> first language): a VS_VERSIONINFO block. The
// tree has fixed depth, so no walk can loop; each level reads at most its own entry count.
Bytes VersionResource(const PeImage& image) {
  const Bytes tree = image.Resources();
  const uint64_t types = EntryCount(tree, 0);
  for (uint64_t i = 0; i < types; ++i) {
    const ResourceEntry type = EntryAt(tree, 0, i);
    if (type.name != kRtVersion) continue;
    Require(type.IsSubdirectory());
    const ResourceEntry name = FirstEntry(tree, type.Offset(), true);
    const ResourceEntry language = FirstEntry(tree, name.Offset(), false);
    // IMAGE_RESOURCE_DATA_ENTRY: the data's RVA and size.
    return image.AtRva(tree.U32(language.Offset()), tree.U32(language.Offset() + 4));
  }
  throw NoVersion{};
}

// VS_VERSIONINFO: wLength, wValueLength, wType, L"VS_VERSION_INFO", padding to 4 bytes, then
// VS_FIXEDFILEINFO.
FileVersion FixedFileVersion(const Bytes& resource) {
  const Bytes info = resource.Sub(0, resource.U16(0));
  Require(info.U16(2) >= kFixedFileInfoSize);
  static constexpr char16_t kKey[] = u"VS_VERSION_INFO";  // with its NUL
  constexpr uint64_t kKeyAt = 6;
  for (uint64_t i = 0; i < std::size(kKey); ++i) Require(info.U16(kKeyAt + 2 * i) == kKey[i]);
  const uint64_t fixed_at = (kKeyAt + 2 * std::size(kKey) + 3) / 4 * 4;
  const Bytes fixed = info.Sub(fixed_at, kFixedFileInfoSize);
  Require(fixed.U32(0) == kFixedFileInfoSignature);
  const uint32_t ms = fixed.U32(8), ls = fixed.U32(12);
  return {static_cast<uint16_t>(ms >> 16), static_cast<uint16_t>(ms), static_cast<uint16_t>(ls >> 16),
          static_cast<uint16_t>(ls)};
}

}  // namespace

std::optional<FileVersion> ReadPeFileVersion(std::string_view image) {
  try {
    return FixedFileVersion(VersionResource(PeImage(Bytes(image))));
  } catch (const NoVersion&) {
    return std::nullopt;
  }
}

String FileVersionText(const FileVersion& v) {
  return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.build) + "." +
         std::to_string(v.revision);
}

}  // namespace trevosa
