/*
 * Wraps a C stream as a File, with optional hooks that run before reads and writes and after
 * closing. Failures of reads, writes and seeks become exceptions carrying the path.
 */
#include "platform/portable/stdio_file.h"


#ifdef _WIN32
// Offsets must be 64-bit for large files; plain fseek takes a long, which has 32 bits on Windows.
#define TREVOSA_FSEEK _fseeki64
#define TREVOSA_FTELL _ftelli64
#else
#define TREVOSA_FSEEK fseeko
#define TREVOSA_FTELL ftello
#endif

namespace trevosa {

StdioFile::StdioFile(std::FILE* stream, String path, ReadGate read_gate, WriteGate write_gate,
                     CloseHook on_close)
    : stream_(stream), path_(std::move(path)), read_gate_(std::move(read_gate)),
      write_gate_(std::move(write_gate)), on_close_(std::move(on_close)) {}

StdioFile::~StdioFile() {
  // The object owns the stream. Closing comes first, so the hook runs when the file is no longer
  // open here.
  std::fclose(stream_);
  if (on_close_) on_close_();
}

size_t StdioFile::Read(void* buffer, size_t count) {
  if (read_gate_) read_gate_();
  size_t n = std::fread(buffer, 1, count, stream_);
  // A short count at end of file is a normal result; only a stream error throws, with its flag
  // cleared so that later calls start fresh.
  if (n < count && std::ferror(stream_)) {
    std::clearerr(stream_);
    throw EReadError("Read error on " + path_);
  }
  return n;
}

size_t StdioFile::Write(const void* buffer, size_t count) {
  // A gate that allows less gives a short count without an exception.
  size_t allowed = write_gate_ ? write_gate_(count) : count;
  size_t n = std::fwrite(buffer, 1, allowed, stream_);
  if (n < allowed) {
    std::clearerr(stream_);
    throw EWriteError("Write error on " + path_);
  }
  return n;
}

int64_t StdioFile::Seek(int64_t offset, SeekOrigin origin) {
  int whence = origin == SeekOrigin::Begin ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  if (TREVOSA_FSEEK(stream_, offset, whence) != 0)
    throw EReadError("Seek error on " + path_);
  return static_cast<int64_t>(TREVOSA_FTELL(stream_));
}

int64_t StdioFile::Size() {
  auto here = TREVOSA_FTELL(stream_);
  TREVOSA_FSEEK(stream_, 0, SEEK_END);
  auto size = TREVOSA_FTELL(stream_);
  TREVOSA_FSEEK(stream_, here, SEEK_SET);
  return static_cast<int64_t>(size);
}

}  // namespace trevosa
