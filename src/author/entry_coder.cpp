#include "author/entry_coder.h"

#include <limits>
#include <vector>

#include "author/lh5_encoder.h"
#include "author/lzh_encoder.h"
#include "author/rle_encoder.h"
#include "base/exceptions.h"

namespace trevosa::author {
namespace {

constexpr size_t kBlock = 64 * 1024;

// Counts what it writes to a file and refuses to pass the archive's 32-bit sizes.
class CountingSink : public ByteSink {
 public:
  explicit CountingSink(File& out) : out_(out) {}
  void Put(const uint8_t* data, size_t size) override {
    count_ += size;
    if (count_ > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
      throw Exception("coded entry larger than an archive can describe");
    WriteAll(out_, std::string_view(reinterpret_cast<const char*>(data), size));
  }
  void Put(std::string_view bytes) { Put(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()); }
  uint64_t count() const { return count_; }

 private:
  File& out_;
  uint64_t count_ = 0;
};

// Reads the next piece of the source (at most want bytes); throws when it ends early.
size_t ReadPiece(File& source, char* buffer, size_t want) {
  size_t got = source.Read(buffer, want);
  if (got != want) throw EReadError("the file ended early (did it change while being read?)");
  return got;
}

}  // namespace

void WriteAll(File& to, std::string_view bytes) {
  if (to.Write(bytes.data(), bytes.size()) != bytes.size()) throw EWriteError("disk full", OsError::DiskFull);
}

void CopyBytes(File& from, File& to, uint64_t count) {
  std::vector<char> buffer(kBlock);
  while (count > 0) {
    size_t piece = static_cast<size_t>(std::min<uint64_t>(count, buffer.size()));
    ReadPiece(from, buffer.data(), piece);
    WriteAll(to, std::string_view(buffer.data(), piece));
    count -= piece;
  }
}

CodedEntry CodeEntry(File& source, uint32_t size, TCompressionMethod method, File& coded) {
  CountingSink sink(coded);
  CodedEntry entry;
  if (method == coLZH) {
    // The LZH coder works on the whole file at once.
    String data(size, '\0');
    if (size) ReadPiece(source, data.data(), size);
    entry.byte_sum = ByteSum(data.data(), data.size());
    sink.Put(EncodeLZH(data));
  } else {
    std::unique_ptr<Lh5Encoder> lh5;
    if (method == coLZH5) lh5 = std::make_unique<Lh5Encoder>(sink, Lh5Level::kDefault);
    else if (method != coNone && method != coRLE)
      throw Exception(String("no coder for method ") + MethodIdOf(method));
    std::vector<char> buffer(kBlock);
    for (uint32_t left = size; left > 0;) {
      size_t piece = ReadPiece(source, buffer.data(), std::min<size_t>(left, buffer.size()));
      left -= static_cast<uint32_t>(piece);
      entry.byte_sum = ByteSum(buffer.data(), piece, entry.byte_sum);
      std::string_view bytes(buffer.data(), piece);
      if (lh5) lh5->Write(reinterpret_cast<const uint8_t*>(bytes.data()), piece);
      // Run-length coding carries nothing from one piece to the next except the last byte,
      // which the next piece simply writes again: pieces coded alone decode as one stream.
      else if (method == coRLE) sink.Put(EncodeRLE(bytes));
      else sink.Put(bytes);
    }
    if (lh5) lh5->Finish();
  }
  entry.coded_size = static_cast<uint32_t>(sink.count());
  return entry;
}

}  // namespace trevosa::author
