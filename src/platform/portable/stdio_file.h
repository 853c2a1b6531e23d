// A File over a host C stream; shared by the simulated machine and the host-folder file system.
#pragma once

#include <cstdio>
#include <functional>

#include "platform/file_system.h"

namespace trevosa {

class StdioFile : public File {
 public:
  // Write hook: given the byte count asked, gives how many may be written and may throw
  // (fault injection, in-use checks); empty means "all".
  using WriteGate = std::function<size_t(size_t)>;
  using ReadGate = std::function<void()>;
  using CloseHook = std::function<void()>;

  StdioFile(std::FILE* stream, String path, ReadGate read_gate = nullptr, WriteGate write_gate = nullptr,
            CloseHook on_close = nullptr);
  ~StdioFile() override;

  size_t Read(void* buffer, size_t count) override;
  size_t Write(const void* buffer, size_t count) override;
  int64_t Seek(int64_t offset, SeekOrigin origin) override;
  int64_t Size() override;
  void Flush() override { std::fflush(stream_); }
  void PassToSystem() override { std::fflush(stream_); }

 private:
  std::FILE* stream_;
  String path_;
  ReadGate read_gate_;
  WriteGate write_gate_;
  CloseHook on_close_;
};

}  // namespace trevosa
