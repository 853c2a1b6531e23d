// A TCompress on a fresh simulated machine, with helpers to write archives there.
#pragma once

#include <gtest/gtest.h>

#include "author/archive_writer.h"
#include "compress/compress.h"
#include "support/temp_machine.h"

namespace trevosa::test {

class ArchiveTest : public testing::Test {
 protected:
  ArchiveTest() : compress(machine.files()) {}

  FileSystem& files() { return machine.files(); }
  void Put(const String& path, const String& bytes) { files().WriteWholeFile(path, bytes); }
  String Get(const String& path) { return files().ReadWholeFile(path); }
  // Writes the archive to C:\a.qva and expands it there.
  void Expand(const author::ArchiveWriter& archive, TStringList* selection = nullptr) {
    Put("C:\\a.qva", archive.Bytes());
    compress.ExpandArchiveFile("C:\\a.qva", selection);
  }

  static author::EntryInfo Info(const String& name) { return author::EntryInfo{name}; }
  // An entry header with the given fields; sizes fit data stored as it is.
  static EntryHeader Raw(const String& name, TCompressionMethod method, size_t data_size, int32_t checksum = 0) {
    EntryHeader h;
    h.name = name;
    h.name_length = static_cast<int16_t>(name.size());
    h.expanded_size = h.stored_size = static_cast<int32_t>(data_size);
    h.method = method;
    h.checksum = checksum;
    return h;
  }

  TempMachine machine;
  TCompress compress;
};

// Runs f and gives the message of the exception of class E it raises ("" when none).
template <class E, class F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  return "";
}

}  // namespace trevosa::test
