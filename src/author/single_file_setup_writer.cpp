/*
 * Joins the setup program's image, a table of names and sizes, and the bytes of the files into one
 * output file, in that order. The sizes are read first because the table stands before the data,
 * and the copying then takes exactly those sizes in the same order. The stub, the sizes and the
 * table are all dealt with before the output is opened, so a failure there leaves an existing
 * output file untouched.
 */
#include "author/single_file_setup_writer.h"

#include <fstream>

#include "platform/host_files.h"
#include "segment/appended_parts.h"

namespace trevosa::author {

namespace fs = std::filesystem;

namespace {

// The stub's image as a program that carries appended files starts: the certificate table's
// entry and the COFF symbol table's pointer cleared when they point past the image.
String StubImage(const fs::path& stub) {
  auto bytes = ReadHostFile(stub.string());
  if (!bytes) throw EProjectError("cannot read the setup program " + stub.string());
  const std::optional<PeLayout> layout = ReadPeLayout(std::string_view(*bytes).substr(0, kPeLayoutHeadBytes));
  if (!layout) throw EProjectError(stub.string() + " is no Windows program: a one-file setup needs the real setup.exe");
  if (layout->image_end > bytes->size())
    throw EProjectError(stub.string() + " is cut short: its sections end past the file");
  // Cutting here drops whatever follows the last section.
  String image = bytes->substr(0, static_cast<size_t>(layout->image_end));
  // The 8 bytes are the certificate table's offset and size; a position of 0 means there is no
  // entry to clear.
  if (layout->certificate_entry_at) image.replace(static_cast<size_t>(layout->certificate_entry_at), 8, 8, '\0');
  // Clears the symbol table's pointer and the symbol count after it; a table that starts inside
  // the image stays.
  if (layout->symbol_table_offset >= layout->image_end)
    image.replace(static_cast<size_t>(layout->symbol_table_entry_at), 8, 8, '\0');
  return image;
}

// Copies exactly size bytes, as the table has promised: a file that has grown since is cut there,
// and one that has shrunk throws.
void CopyInto(std::ofstream& out, const fs::path& from, uint64_t size) {
  std::ifstream in(from, std::ios::binary);
  std::vector<char> buffer(1 << 16);
  uint64_t left = size;
  while (in && left > 0) {
    in.read(buffer.data(), static_cast<std::streamsize>(std::min<uint64_t>(buffer.size(), left)));
    // gcount covers the short last read: 100000 bytes go out as 65536 and then 34464.
    out.write(buffer.data(), in.gcount());
    left -= static_cast<uint64_t>(in.gcount());
  }
  if (left != 0) throw EProjectError("cannot read " + from.string());
}

}  // namespace

void WriteSingleFileSetup(const fs::path& stub, const std::vector<FileToAppend>& files, const fs::path& out_path) {
  const String image = StubImage(stub);
  std::vector<std::pair<String, uint64_t>> parts;
  for (const FileToAppend& file : files) {
    std::error_code ec;
    const uint64_t size = fs::file_size(file.host_path, ec);
    if (ec) throw EProjectError("cannot read " + file.host_path.string());
    parts.emplace_back(file.name, size);
  }
  String table;
  try {
    table = EncodeAppendedTable(parts);
  } catch (const EAppendedPartsError& e) {
    throw EProjectError(e.what());
  }
  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out.write(image.data(), static_cast<std::streamsize>(image.size()));
  out.write(table.data(), static_cast<std::streamsize>(table.size()));
  for (size_t i = 0; i < files.size(); ++i) CopyInto(out, files[i].host_path, parts[i].second);
  // Closing flushes the buffer, so the test below also catches a failure of the last write;
  // earlier failures stay set in the stream.
  out.close();
  if (!out) throw EProjectError("cannot write " + out_path.string());
}

}  // namespace trevosa::author
