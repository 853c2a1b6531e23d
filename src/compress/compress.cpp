/*
 * Lists archives, expands their entries into files, or decodes them into nothing as a test.
 * Expanding and testing share one path: WalkEntries reads the headers and hands each entry to a
 * callback, and ExpandEntry decodes it and tests checksum and key. Headers are found only by
 * position, so a callback that lets the walk go on must leave the stream at the end of the entry's
 * stored bytes. Key, the events and the flags are read during the run, so they must be set before
 * it starts.
 */
#include "compress/compress.h"

#include <cstring>
#include <functional>
#include <vector>

#include "compress/dos_time.h"
#include "platform/file_system.h"

namespace trevosa {
namespace {

// Takes every byte written and keeps none: the output of an archive test.
class DiscardingFile : public File {
 public:
  size_t Read(void*, size_t) override { return 0; }
  size_t Write(const void*, size_t count) override {
    size_ += static_cast<int64_t>(count);
    return count;
  }
  // Seeking moves nothing; the answer is the count of bytes written so far, the same as Size.
  int64_t Seek(int64_t, SeekOrigin) override { return size_; }
  int64_t Size() override { return size_; }

 private:
  int64_t size_ = 0;
};

constexpr int32_t kNoLimit = 2147483647;
constexpr int64_t kMinListableSize = kArchiveHeaderSize + kEntryHeaderSize;  // 46

// Reads up to count bytes, going on after short reads; gives how many arrived.
size_t ReadFully(File& stream, void* buffer, size_t count) {
  size_t done = 0;
  auto* p = static_cast<uint8_t*>(buffer);
  while (done < count) {
    size_t n = stream.Read(p + done, count - done);
    if (n == 0) break;
    done += n;
  }
  return done;
}

// A header at 21 with an 8-character name puts the data at 21 + 25 + 8 = 54.
int64_t DataStart(const EntryHeader& e) { return e.header_position + kEntryHeaderSize + e.name_length; }

// Attribute bits a file may be given; directory and volume bits are never set on a file.
uint32_t FileAttributesOf(const EntryHeader& e) {
  // The cast to 16 bits without sign comes first; a negative attributes value would otherwise set
  // the upper 16 bits too.
  return static_cast<uint16_t>(e.attributes) & ~static_cast<uint32_t>(faDirectory | faVolumeID);
}

}  // namespace

TCompress::TCompress(FileSystem& files) : files_(files), safety_(std::make_unique<TCompThreadSafety>()) {}

TCompress::~TCompress() = default;

void TCompress::SetTargetPath(const String& value) {
  // "c:\app" becomes "c:\app\", so that a stored name can simply be appended. An empty path stays
  // empty, since a lone "\" would turn relative names into rooted ones.
  target_path_ = (!value.empty() && value.back() != '\\') ? value + "\\" : value;
}

// ---- Listing ----

void TCompress::ListArchiveFile(const String& ArchiveFileName, TStringList& FileList) {
  auto file = files_.OpenFile(ArchiveFileName, FileAccess::Read, FileShare::Exclusive);
  ListArchiveStream(*file, FileList);
}

void TCompress::ListArchiveStream(File& Stream, TStringList& FileList) {
  // A stream this short returns before its signature is tested, so it lists as empty instead of
  // raising.
  if (Stream.Size() - Stream.Position() < kMinListableSize) return;
  ReadArchiveHeader(Stream);
  // Listing goes on until no further entry header can be read; unlike WalkEntries it pays no
  // regard to the archive's total size.
  while (auto entry = ReadEntryHeader(Stream)) {
    auto info = std::make_shared<TCompressedFileInfo>();
    info->FileDate = entry->file_date;
    info->Attributes = static_cast<uint16_t>(entry->attributes);
    info->ExpandedSize = entry->expanded_size;
    info->StoredSize = entry->stored_size;
    info->Method = static_cast<TCompressionMethod>(entry->method);
    info->Checksum = entry->checksum;
    info->HeaderPosition = static_cast<int32_t>(entry->header_position);
    info->Locked = entry->lock > 0;
    FileList.Add(entry->name, std::move(info));
    SkipEntryData(Stream, *entry);
  }
}

// ---- Headers ----

ArchiveHeader TCompress::ReadArchiveHeader(File& stream) {
  // The total size of 0 makes WalkEntries end before its first visit.
  if (stream.Size() - stream.Position() < kArchiveHeaderSize) return ArchiveHeader{"", 0, kArchiveTypeMulti, 0};
  uint8_t bytes[kArchiveHeaderSize];
  if (ReadFully(stream, bytes, sizeof bytes) != sizeof bytes) return ArchiveHeader{"", 0, kArchiveTypeMulti, 0};
  if (std::memcmp(bytes, kArchiveSignature, sizeof kArchiveSignature) != 0) throw EInvalidHeader(kMsgInvalidHeader);
  ArchiveHeader header = DecodeArchiveHeader(bytes);
  if (header.archive_type != kArchiveTypeMulti) throw EInvalidHeaderArchiveType(kMsgArchiveType);
  // Called only for its exception: an id that is neither built in nor accepted by OnRecognize ends
  // the operation here. The decoder is chosen later from each entry's own method byte.
  MethodFromId(header.method_id);
  return header;
}

std::optional<EntryHeader> TCompress::ReadEntryHeader(File& stream) {
  int64_t position = stream.Position();
  uint8_t bytes[kEntryHeaderSize];
  if (ReadFully(stream, bytes, sizeof bytes) != sizeof bytes) return std::nullopt;
  EntryHeader entry = DecodeEntryHeader(bytes);
  entry.header_position = position;
  // A negative name length or stored size cannot be read past: the archive ends there.
  if (entry.name_length < 0 || entry.stored_size < 0) return std::nullopt;
  // The length is known not to be negative here, so the name takes at most 32767 bytes.
  entry.name.resize(static_cast<size_t>(entry.name_length));
  if (ReadFully(stream, entry.name.data(), entry.name.size()) != entry.name.size()) return std::nullopt;
  return entry;
}

TCompressionMethod TCompress::MethodFromId(const String& id) {
  for (int m = coNone; m <= coLZH5; ++m)
    if (id == MethodIdOf(static_cast<TCompressionMethod>(m))) return static_cast<TCompressionMethod>(m);
  if (OnRecognize) {
    bool recognized = false;
    OnRecognize(id, recognized);
    if (recognized) return coCustom;
  }
  throw EUnrecognizedCompressionMethod(UnrecognizedMethodMessage(id));
}

void TCompress::SkipEntryData(File& stream, const EntryHeader& entry) {
  // Seeks from the entry's recorded header position, not from the current one, so it is right
  // wherever a decoder or event handler left the stream.
  stream.Seek(DataStart(entry) + entry.stored_size, SeekOrigin::Begin);
}

// ---- Expansion ----

void TCompress::ExpandArchiveFile(const String& ArchiveFileName, TStringList* Selection) {
  auto file = files_.OpenFile(ArchiveFileName, FileAccess::Read, FileShare::Exclusive);
  ExpandArchiveStream(*file, Selection);
}

void TCompress::WalkEntries(File& stream, const std::function<bool(const EntryHeader&, const String&, bool&)>& visit) {
  const ArchiveHeader header = ReadArchiveHeader(stream);
  int64_t total = 0;
  for (;;) {
    auto entry = ReadEntryHeader(stream);
    // The total is tested before the visit. With a total of 300 and entries of 100 and 200 bytes,
    // a third entry is never visited, even if it is empty.
    if (!entry || total >= header.total_size) break;
    bool stop = false;
    // An entry whose visit gives false adds nothing, so the total may never be reached; the walk
    // then ends when no entry header is left.
    if (visit(*entry, header.method_id, stop)) total += entry->expanded_size;
    if (stop) break;
  }
}

void TCompress::ExpandArchiveStream(File& Stream, TStringList* Selection) {
  // Cleared before the walk, so that after an exception the list holds just the files of this run.
  // Selection is rewritten only when the walk ends normally.
  output_files_.Clear();
  WalkEntries(Stream, [&](const EntryHeader& entry, const String& method_id, bool& stop) {
    if (Selection && !NameInList(*Selection, entry.name)) {
      SkipEntryData(Stream, entry);
      // An entry left out by Selection still counts toward the total, because its bytes are part
      // of the archive's sum.
      return true;
    }
    return ExpandOneEntry(Stream, entry, method_id, stop);
  });
  if (Selection) {
    Selection->Clear();
    for (const auto& line : output_files_) Selection->Add(line.text);
  }
}

int TCompress::TestArchiveFile(const String& ArchiveFileName) {
  auto file = files_.OpenFile(ArchiveFileName, FileAccess::Read, FileShare::DenyWrite);
  return TestArchiveStream(*file);
}

int TCompress::TestArchiveStream(File& Stream) {
  DiscardingFile nowhere;
  int tested = 0;
  // OnCheckFile is not asked and no path is built, so a test covers entries that an expansion
  // might skip.
  WalkEntries(Stream, [&](const EntryHeader& entry, const String& method_id, bool&) {
    CheckStoredName(entry.name);
    ExpandEntry(nowhere, Stream, entry, method_id);
    ++tested;
    // As when expanding: the next header follows the stored bytes, not what the decoder read.
    SkipEntryData(Stream, entry);
    return true;
  });
  return tested;
}

bool TCompress::ExpandOneEntry(File& stream, const EntryHeader& entry, const String& method_id, bool& stop) {
  CheckStoredName(entry.name);
  String path = (!entry.name.empty() && entry.name[0] == '\\') ? entry.name : target_path_ + entry.name;
  if (OnCheckFile) {
    OnCheckFile(path, pmExpand);
    if (path.empty()) {
      // The walk continues after a skipped entry, so the stream must be moved past its data; the
      // "*" case below ends the walk and can leave it where it is.
      SkipEntryData(stream, entry);
      return false;
    }
    if (path == "*") {
      stop = true;
      return false;
    }
  }
  // Comes before any directory or file is made, so a lack of space leaves nothing behind for this
  // entry.
  if (FreeSpaceFor(path) < entry.expanded_size) throw EInsufficientDiskSpace(InsufficientSpaceMessage(path));
  if (MakeDirectories) ForceDirectory(ExtractFilePath(path));

  std::unique_ptr<File> output;
  try {
    output = files_.CreateFile(path, FileShare::Exclusive);
  } catch (const EFCreateError&) {
    // Skipping here gives false, so the entry does not count toward the total and the walk goes on
    // with the next one.
    if (ExceptionOnFileError) throw;
    SkipEntryData(stream, entry);
    return false;
  }

  try {
    ExpandEntry(*output, stream, entry, method_id);
  } catch (const EInvalidKey&) {
    // The file was opened for exclusive use, so it is closed before it is deleted. Output decoded
    // with a wrong key is not kept and not listed.
    output.reset();
    files_.DeleteFile(path);
    throw;
  } catch (...) {
    // Any other failure keeps the partial file, gives it its attributes and lists it in
    // OutputFiles before the exception goes on.
    output.reset();
    files_.SetAttributes(path, FileAttributesOf(entry));
    output_files_.Add(path);
    throw;
  }
  output.reset();
  // Time before attributes: a read-only file's time can no longer be set.
  if (auto time = DosDateTimeToLocal(entry.file_date)) files_.SetLastWriteTime(path, *time);
  files_.SetAttributes(path, FileAttributesOf(entry));
  output_files_.Add(path);
  // The next header follows the entry's stored bytes, however many the decoder consumed.
  SkipEntryData(stream, entry);
  return true;
}

void TCompress::ExpandEntry(File& output, File& archive, const EntryHeader& entry, const String& method_id) {
  const bool locked = entry.lock > 0;
  // Raised before anything is decoded; ExpandOneEntry then deletes the empty file it has just
  // created.
  if (locked && Key == 0) throw EInvalidKey(kMsgInvalidKey);
  int32_t checksum = 0;
  if (entry.method == coCustom) {
    if (OnExpand) OnExpand(output, archive, entry.stored_size, entry.expanded_size, method_id, checksum);
  } else {
    try {
      checksum = RunCodec(output, archive, entry.lock == kLockScrambled, entry.method, entry.expanded_size,
                          entry.stored_size);
    } catch (const ELZHBadDecodeTable&) {
      // Data unscrambled with a wrong key can look like a damaged decode table, so for a locked
      // entry the key is blamed.
      if (locked) throw EInvalidKey(kMsgInvalidKey);
      throw;
    }
  }
  if (checksum == entry.checksum) return;
  // An uncompressed entry with a stored checksum of 0 is accepted without a test.
  if (entry.checksum == 0 && entry.method == coNone) return;
  if (locked) {
    // A locked entry may store key plus byte sum: key 1000 and sum 5000 match a checksum of 6000.
    // The addition is unsigned so that it wraps instead of overflowing.
    auto keyed = static_cast<int32_t>(static_cast<uint32_t>(Key) + static_cast<uint32_t>(checksum));
    if (keyed == entry.checksum) return;
    throw EInvalidKey(kMsgInvalidKey);
  }
  throw EBadChecksum(kMsgBadChecksum);
}

int32_t TCompress::RunCodec(File& dest, File& source, bool scrambled, uint8_t method, int32_t ExpandedSize,
                            int32_t StoredSize) {
  return safety_->RunCodec(dest, source, scrambled, method, ExpandedSize, StoredSize, Key, OnShowProgress);
}

bool TCompress::NameInList(const TStringList& list, const String& name) {
  for (const auto& line : list)
    if (SameTextAZ(line.text, name)) return true;
  return false;
}

// ---- Disk space and directories ----

int32_t TCompress::FreeSpaceFor(const String& path) {
  // With the check turned off the answer is the largest int32_t, so the comparison in
  // ExpandOneEntry cannot fail.
  if (!CheckSpaceBeforeExpand) return kNoLimit;
  String upper = UpperCaseAZ(path);
  // 'C' is 67, so "c:\app" gives drive 3; a path without a drive letter gives 0, the current
  // drive.
  int drive = (upper.size() >= 2 && upper[1] == ':') ? static_cast<uint8_t>(upper[0]) - 64 : 0;
  float space = DriveFreeSpace(drive);
  // A float of 2^31 or more does not fit int32_t, so it is capped before the cast. An unknown
  // amount arrives as -1, which is too little even for an empty entry when no file exists at path.
  int32_t free_bytes = space < 2147483647.0f ? static_cast<int32_t>(space) : kNoLimit;
  if (!files_.FileExists(path)) return free_bytes;
  auto existing = files_.OpenFile(path, FileAccess::Read, FileShare::DenyNone);
  // Added in 64 bits, since two values near the cap would overflow 32.
  int64_t sum = existing->Size() + free_bytes;
  return sum < kNoLimit ? static_cast<int32_t>(sum) : kNoLimit;
}

float TCompress::DriveFreeSpace(int drive) {
  String root;
  if (drive != 0) root = String(1, static_cast<char>(64 + drive)) + ":\\";
  auto space = files_.GetDiskFreeSpace(root);
  if (!space) return -1.0f;
  // Multiplied as floats because the product of the three counts can exceed 32 bits; the price is
  // a rounded result.
  return static_cast<float>(space->sectors_per_cluster) * static_cast<float>(space->bytes_per_sector) *
         static_cast<float>(space->free_clusters);
}

void TCompress::ForceDirectory(const String& path) {
  // Walk up to the first directory that exists, then create the missing ones top down.
  std::vector<size_t> missing;  // lengths of the missing directory paths, deepest first
  size_t length = path.size();
  if (length > 0 && path[length - 1] == '\\') --length;
  // For "c:\a\b\" with neither directory present this records lengths 6 and 4 and stops at "c:",
  // which is 2 long. The loop below then creates "c:\a" before "c:\a\b".
  while (length >= 3) {
    String dir = path.substr(0, length);
    if (files_.DirectoryExists(dir)) break;
    missing.push_back(length);
    String parent = ExtractFilePath(dir);  // up to and including the last '\\' or ':'
    size_t parent_length = parent.size();
    if (parent_length > 0 && parent[parent_length - 1] == '\\') --parent_length;
    // A name ending in ':' ("c:\\a\\x:") is its own parent; creating it fails below.
    if (parent_length >= length) break;
    length = parent_length;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    String dir = path.substr(0, *it);
    if (!files_.CreateDirectory(dir)) throw EInOutError("Unable to create directory " + dir, files_.LastError());
  }
}

// ---- Stored names ----

namespace {

// ".." and what Windows trims to it (dots and trailing blanks).
bool IsParentReference(std::string_view part) {
  size_t dots = 0;
  for (char c : part) {
    if (c == '.') ++dots;
    else if (c != ' ') return false;
  }
  // "..", "..." and ".. ." count as parent references; "." has one dot too few, and a part with
  // any other character, such as "a..", has already been let through.
  return dots >= 2;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, with or without an extension: Windows opens the device.
bool IsDeviceName(std::string_view part) {
  // Cut at the first dot and stripped of trailing blanks: "nul.txt" becomes "NUL" and "com1 .log"
  // becomes "COM1". "COM10" is five characters long and does not match.
  String base = UpperCaseAZ(part.substr(0, part.find('.')));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL") return true;
  return base.size() == 4 && (StartsWith(base, "COM") || StartsWith(base, "LPT")) && base[3] >= '1' && base[3] <= '9';
}

}  // namespace

void TCompress::CheckStoredName(const String& name) {
  auto separator = [](char c) { return c == '\\' || c == '/'; };
  bool network = name.size() >= 2 && separator(name[0]) && separator(name[1]);
  // A colon anywhere refuses the name, which covers both "c:x" and "file:stream".
  bool unsafe = network || name.find(':') != String::npos;
  size_t begin = 0;
  while (!unsafe && begin <= name.size()) {
    // Both kinds of slash separate parts, so "a/..\b" is split into "a", ".." and "b" and refused
    // at the second. After the last part begin passes the name's length and the loop ends.
    size_t end = name.find_first_of("\\/", begin);
    if (end == String::npos) end = name.size();
    std::string_view part(name.data() + begin, end - begin);
    unsafe = IsParentReference(part) || IsDeviceName(part);
    begin = end + 1;
  }
  if (unsafe) throw EUnsafeFileName(UnsafeFileNameMessage(name));
}

}  // namespace trevosa
