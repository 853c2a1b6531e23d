// lzh_to_archive LZH CORPUS_DIR OUT
// Carries the coded data of every member of an LHA archive unchanged into an archive of our
// own format: -lh5- members as LH5 entries, -lh0- members as stored entries. The byte sums
// come from the original files in CORPUS_DIR.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "author/archive_writer.h"
#include "author/lha_reader.h"
#include "compress/archive_format.h"

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace trevosa;
  if (argc != 4) {
    std::fprintf(stderr, "usage: lzh_to_archive LZH CORPUS_DIR OUT\n");
    return 2;
  }
  try {
    const std::string lzh = Slurp(argv[1]);
    author::ArchiveWriter writer("LH5");
    int lh5 = 0, stored = 0;
    for (const auto& m : author::ReadLhaMembers(lzh)) {
      std::string original = Slurp(std::string(argv[2]) + "/" + m.name);
      int32_t sum = ByteSum(original.data(), original.size());
      if (m.method == "-lh5-") {
        writer.AddCoded({m.name}, m.coded, coLZH5, m.original_size, sum);
        ++lh5;
      } else if (m.method == "-lh0-") {
        writer.AddCoded({m.name}, m.coded, coNone, m.original_size, sum);
        ++stored;
      } else {
        throw std::runtime_error("member " + m.name + " uses " + m.method);
      }
    }
    std::ofstream(argv[3], std::ios::binary) << writer.Bytes();
    std::printf("%d LH5 entries, %d stored entries\n", lh5, stored);
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lzh_to_archive: %s\n", e.what());
    return 1;
  }
}
