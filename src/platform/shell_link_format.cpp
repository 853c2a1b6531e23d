/*
 * Turns a ShellLink into the bytes of a .lnk file and such bytes back into a ShellLinkFile.
 * Encoding appends to one growing string in file order: header, LinkInfo, strings, closing zero
 * block. Decoding walks the same order with a Reader, and the flag word in the header decides
 * which parts it expects. Nothing marks where a part begins, so each step has to leave the
 * position exactly at the end of its own part. A length or offset that does not fit throws
 * EShellLinkFormat, so a caller gets a whole result or none.
 */
#include "platform/shell_link_format.h"

#include <array>

namespace trevosa {

namespace {

// ShellLinkHeader: HeaderSize 0x4C, then LinkCLSID 00021401-0000-0000-C000-000000000046.
constexpr uint32_t kHeaderSize = 0x4C;
constexpr std::array<uint8_t, 16> kLinkClsid = {0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00,
                                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
// LinkInfo without the optional Unicode offsets has a 0x1C-byte header.
constexpr uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr uint32_t kVolumeIdAndLocalBasePath = 0x01;
constexpr uint32_t kDriveFixed = 3;
constexpr uint32_t kShowNormal = 1;


class Writer {
 public:
  void U16(uint32_t v) {
    out_.push_back(static_cast<char>(v & 0xFF));
    out_.push_back(static_cast<char>((v >> 8) & 0xFF));
  }
  // The low half goes first, which makes the number little-endian: 0x12345678 is stored as 78 56
  // 34 12.
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void Bytes(std::string_view b) { out_.append(b); }
  void Zeros(size_t n) { out_.append(n, '\0'); }
  void PutU32At(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out_[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  // StringData: a count of characters, then UTF-16LE characters without a terminator.
  void UnicodeString(const String& s) {
    // The count field has 16 bits. A longer string would have its count cut by U16, and a reader
    // would then take the rest of the text for the next part.
    if (s.size() > 0xFFFF) throw EShellLinkFormat("Shell link string too long: " + s.substr(0, 64));
    U16(static_cast<uint32_t>(s.size()));
    // One ANSI character gives one 16-bit unit, so the byte count written above is also the
    // character count. The unsigned type keeps characters from 0x80 up from turning negative.
    for (unsigned char c : s) U16(AnsiCharToUnicode(c));
  }
  size_t size() const { return out_.size(); }
  std::string Take() { return std::move(out_); }

 private:
  std::string out_;
};

class Reader {
 public:
  explicit Reader(std::string_view bytes) : b_(bytes) {}
  size_t size() const { return b_.size(); }
  size_t pos() const { return pos_; }
  void Need(size_t at, size_t n, const char* what) const {
    // The second test subtracts because at + n could wrap round; the first test keeps that
    // subtraction from going below zero. With 10 bytes, at 8 and n 4, 4 > 2 throws.
    if (at > b_.size() || n > b_.size() - at)
      throw EShellLinkFormat(std::string("Shell link truncated in ") + what);
  }
  uint32_t U16At(size_t at, const char* what) const {
    Need(at, 2, what);
    // Without the casts a byte such as 0xFF could be sign-extended and set all the higher bits of
    // the result.
    return static_cast<uint8_t>(b_[at]) | (static_cast<uint8_t>(b_[at + 1]) << 8);
  }
  uint32_t U32At(size_t at, const char* what) const {
    return U16At(at, what) | (U16At(at + 2, what) << 16);
  }
  uint32_t U16(const char* what) {
    uint32_t v = U16At(pos_, what);
    pos_ += 2;
    return v;
  }
  void Skip(size_t n, const char* what) {
    Need(pos_, n, what);
    pos_ += n;
  }
  std::string_view View(size_t at, size_t n, const char* what) const {
    Need(at, n, what);
    return b_.substr(at, n);
  }
  // A NUL-terminated ANSI string that must end before limit.
  String CString(size_t at, size_t limit, const char* what) const {
    // The limit is the end of the enclosing block, not of the file: a NUL found beyond it belongs
    // to some other part and does not end this string.
    if (at >= limit) throw EShellLinkFormat(std::string("Shell link offset out of range in ") + what);
    size_t end = b_.find('\0', at);
    if (end == std::string_view::npos || end >= limit)
      throw EShellLinkFormat(std::string("Shell link string not terminated in ") + what);
    return String(b_.substr(at, end - at));
  }
  String StringData(bool unicode, const char* what) {
    size_t count = U16(what);
    // The count is in characters, so 5 of them take 10 bytes in a Unicode file and 5 in an ANSI
    // one.
    size_t width = unicode ? 2 : 1;
    std::string_view chars = View(pos_, count * width, what);
    // The position passes the whole counted length even when the text is cut at a NUL below, or
    // the next string would be read from the wrong place.
    pos_ += count * width;
    // Some writers (Wine's) count a terminating NUL into the string; no text holds one.
    if (!unicode) return String(chars.substr(0, chars.find('\0')));
    String s;
    s.reserve(count);
    for (size_t i = 0; i < count; ++i) {
      // Both bytes must be zero to end the text; "A" is stored as 41 00, so a single zero byte is
      // ordinary.
      if (chars[2 * i] == '\0' && chars[2 * i + 1] == '\0') break;
      s.push_back(UnicodeToAnsiChar(static_cast<char16_t>(static_cast<uint8_t>(chars[2 * i]) |
                                                   (static_cast<uint8_t>(chars[2 * i + 1]) << 8))));
    }
    return s;
  }

 private:
  std::string_view b_;
  size_t pos_ = 0;
};

// The total and the offsets stand before the data they describe, so they are worked out first and
// must match the writes that follow. For the 8 characters of "C:\A.exe" the volume starts at 28,
// the path at 28 + 17 = 45, the suffix at 45 + 8 + 1 = 54, and the total is 55.
void WriteLinkInfo(Writer& w, const String& target, uint32_t serial) {
  // VolumeID: size, drive type, serial number, label offset, and an empty label.
  const uint32_t volume_id_size = 0x10 + 1;
  const uint32_t volume_offset = kLinkInfoHeaderSize;
  const uint32_t base_path_offset = volume_offset + volume_id_size;
  const uint32_t suffix_offset = base_path_offset + static_cast<uint32_t>(target.size()) + 1;
  const uint32_t total = suffix_offset + 1;
  w.U32(total);
  w.U32(kLinkInfoHeaderSize);
  w.U32(kVolumeIdAndLocalBasePath);
  w.U32(volume_offset);
  w.U32(base_path_offset);
  w.U32(0);  // CommonNetworkRelativeLinkOffset: none
  w.U32(suffix_offset);
  w.U32(volume_id_size);
  w.U32(kDriveFixed);
  w.U32(serial);
  // Offset 0x10 is just past the four numbers of the VolumeID, where the single zero byte written
  // next serves as the empty label.
  w.U32(0x10);  // VolumeLabelOffset
  w.Zeros(1);
  w.Bytes(target);
  w.Zeros(1);
  w.Zeros(1);  // CommonPathSuffix: empty
}

// LinkInfo: the local path is LocalBasePath followed by CommonPathSuffix.
String ReadLinkInfoTarget(Reader& r) {
  const size_t start = r.pos();
  const uint32_t size = r.U32At(start, "LinkInfo");
  const uint32_t header_size = r.U32At(start + 4, "LinkInfo");
  // A size of at least 0x1C also guarantees that the fixed fields read below, the last at offset
  // 24, lie inside the block.
  if (size < kLinkInfoHeaderSize || header_size < kLinkInfoHeaderSize || header_size > size)
    throw EShellLinkFormat("Shell link LinkInfo has bad sizes");
  r.Need(start, size, "LinkInfo");
  const size_t limit = start + size;
  const uint32_t flags = r.U32At(start + 8, "LinkInfo");
  String target;
  // Offsets count from the start of the LinkInfo and must stay inside it.
  auto offset = [&](size_t field, const char* what) -> size_t {
    const uint32_t value = r.U32At(start + field, "LinkInfo");
    // The raw value is compared before start is added, so an oversized offset is refused rather
    // than pointing into the parts after the LinkInfo.
    if (value >= size) throw EShellLinkFormat(std::string("Shell link offset out of range in ") + what);
    return start + value;
  };
  if (flags & kVolumeIdAndLocalBasePath) {
    const size_t volume = offset(12, "VolumeID");
    const uint32_t volume_size = r.U32At(volume, "VolumeID");
    if (volume_size < 0x10 || volume_size > limit - volume)
      throw EShellLinkFormat("Shell link VolumeID out of range");
    target = r.CString(offset(16, "LocalBasePath"), limit, "LocalBasePath");
    // Zero means there is no suffix; followed as an offset, it would lead back to the size field
    // at the start of the block.
    if (r.U32At(start + 24, "LinkInfo") != 0)
      target += r.CString(offset(24, "CommonPathSuffix"), limit, "CommonPathSuffix");
  }
  // The reads above used absolute offsets and left the position at start. Skipping the declared
  // size also passes fields of a longer header that are not read here.
  r.Skip(size, "LinkInfo");
  return target;
}

}  // namespace

std::string EncodeShellLink(const ShellLink& link, const ShellLinkTargetInfo& info) {
  // The string flags set here also steer the writes at the end, so a flag and its string are
  // present or absent together.
  uint32_t flags = kHasLinkInfo | kIsUnicode;
  if (!link.working_directory.empty()) flags |= kHasWorkingDir;
  if (!link.icon_location.empty()) flags |= kHasIconLocation;
  Writer w;
  w.U32(kHeaderSize);
  w.Bytes(std::string_view(reinterpret_cast<const char*>(kLinkClsid.data()), kLinkClsid.size()));
  w.U32(flags);
  w.U32(info.file_attributes);
  w.Zeros(24);  // creation, access and write times: unknown
  w.U32(info.file_size);
  // A negative index survives the round trip: -3 is written as 0xFFFFFFFD, and DecodeShellLink
  // casts it back to -3.
  w.U32(static_cast<uint32_t>(link.icon_index));
  w.U32(kShowNormal);
  w.Zeros(2 + 2 + 4 + 4);  // HotKey, Reserved1..3
  WriteLinkInfo(w, link.target, info.volume_serial);
  if (flags & kHasWorkingDir) w.UnicodeString(link.working_directory);
  if (flags & kHasIconLocation) w.UnicodeString(link.icon_location);
  w.U32(0);  // TerminalBlock
  return w.Take();
}

ShellLinkFile DecodeShellLink(std::string_view bytes) {
  Reader r(bytes);
  if (bytes.size() < kHeaderSize || r.U32At(0, "header") != kHeaderSize ||
      bytes.substr(4, 16) != std::string_view(reinterpret_cast<const char*>(kLinkClsid.data()), 16))
    throw EShellLinkFormat("Not a shell link: the header or its class id is wrong");
  ShellLinkFile result;
  // Offset 20 is the 4-byte size plus the 16-byte class id; 56 adds flags (4), attributes (4),
  // times (24) and file size (4).
  result.link_flags = r.U32At(20, "header");
  result.link.icon_index = static_cast<int32_t>(r.U32At(56, "header"));
  r.Skip(kHeaderSize, "header");
  const uint32_t flags = result.link_flags;
  // The list's length does not include its own two bytes, which U16 has already passed when Skip
  // runs.
  if (flags & kHasLinkTargetIDList) r.Skip(r.U16("LinkTargetIDList"), "LinkTargetIDList");
  if (flags & kHasLinkInfo) result.link.target = ReadLinkInfoTarget(r);
  // StringData, in the order the format fixes.
  const bool unicode = flags & kIsUnicode;
  // Strings carry no tag, so each flagged one must be read in turn, even one the caller has no use
  // for.
  if (flags & kHasName) result.name = r.StringData(unicode, "NAME_STRING");
  if (flags & kHasRelativePath) result.relative_path = r.StringData(unicode, "RELATIVE_PATH");
  if (flags & kHasWorkingDir) result.link.working_directory = r.StringData(unicode, "WORKING_DIR");
  if (flags & kHasArguments) result.arguments = r.StringData(unicode, "COMMAND_LINE_ARGUMENTS");
  if (flags & kHasIconLocation) result.link.icon_location = r.StringData(unicode, "ICON_LOCATION");
  return result;
}

}  // namespace trevosa
