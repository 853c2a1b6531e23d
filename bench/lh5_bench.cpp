// lh5_bench [--level fast|default|best] [--out FILE] [--compare LZH [--larger yes]] FILE...
// Encodes each file as one -lh5- stream, as a whole process: reads it, codes it and appends
// the stream to --out (default /dev/null). Prints the totals; with --compare, also the coded
// size of the same files in an LHA archive (matched by file name) and how many of ours are
// larger (with --larger yes, each of them).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <iterator>
#include <string>

#include "author/lh5_encoder.h"
#include "author/lha_reader.h"

namespace {

using trevosa::author::Lh5Level;

// Borrows the FILE that main opens and closes. A short write throws, so a full disk ends the run
// with exit code 1 instead of a size for output that was not stored.
class FileSink : public trevosa::author::ByteSink {
 public:
  explicit FileSink(std::FILE* f) : f_(f) {}
  void Put(const uint8_t* data, size_t size) override {
    if (std::fwrite(data, 1, size, f_) != size) throw std::runtime_error("cannot write the output");
  }

 private:
  std::FILE* f_;
};

}  // namespace

int main(int argc, char** argv) {
  Lh5Level level = Lh5Level::kDefault;
  std::string out_path = "/dev/null", compare_path;
  bool list_larger = false;
  int i = 1;
  // Options are read in pairs before the first file: with "--level best a.txt", i goes from 1 to 3
  // and a.txt is the first input. An option in the last position has no value, so the loop stops
  // and it is taken as a file name.
  for (; i + 1 < argc && std::strncmp(argv[i], "--", 2) == 0; i += 2) {
    const std::string opt = argv[i], value = argv[i + 1];
    if (opt == "--level") {
      // A value other than fast or best selects the default level without an error.
      level = value == "fast" ? Lh5Level::kFast : value == "best" ? Lh5Level::kBest : Lh5Level::kDefault;
    } else if (opt == "--out") {
      out_path = value;
    } else if (opt == "--larger") {
      list_larger = value == "yes";
    } else if (opt == "--compare") {
      compare_path = value;
    } else {
      std::fprintf(stderr, "lh5_bench: unknown option %s\n", opt.c_str());
      return 2;
    }
  }
  try {
    std::FILE* out = std::fopen(out_path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot create " + out_path);
    FileSink sink(out);
    std::vector<char> piece(1 << 16);
    uint64_t in_total = 0, out_total = 0;
    std::map<std::string, uint64_t> ours;
    for (; i < argc; ++i) {
      std::ifstream in(argv[i], std::ios::binary);
      if (!in) throw std::runtime_error(std::string("cannot read ") + argv[i]);
      trevosa::author::Lh5Encoder encoder(sink, level);
      // The last, short read sets the stream's fail state, so gcount() is what keeps its bytes: a
      // file of 100,000 bytes gives pieces of 65,536 and 34,464, then a read of 0 ends the loop.
      // An empty file never reaches Write.
      while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0) {
        encoder.Write(reinterpret_cast<const uint8_t*>(piece.data()), static_cast<size_t>(in.gcount()));
        in_total += static_cast<uint64_t>(in.gcount());
      }
      // Must come before BytesOut() is read, so that the count covers the whole stream.
      encoder.Finish();
      out_total += encoder.BytesOut();
      // Keyed by the name without its folder, for the lookup by member name below. A later input
      // of the same name replaces the earlier size.
      ours[std::filesystem::path(argv[i]).filename().string()] = encoder.BytesOut();
    }
    std::fclose(out);
    std::printf("files %zu, input %llu bytes, coded %llu bytes (%.2f%%)\n", ours.size(),
                static_cast<unsigned long long>(in_total), static_cast<unsigned long long>(out_total),
                in_total ? 100.0 * static_cast<double>(out_total) / static_cast<double>(in_total) : 0.0);
    if (!compare_path.empty()) {
      std::ifstream archive(compare_path, std::ios::binary);
      if (!archive) throw std::runtime_error("cannot read " + compare_path);
      // The braces keep this from being parsed as a function declaration.
      const std::string lzh{std::istreambuf_iterator<char>(archive), std::istreambuf_iterator<char>()};
      uint64_t theirs = 0, ours_matched = 0;
      size_t matched = 0, larger = 0;
      for (const auto& m : trevosa::author::ReadLhaMembers(lzh)) {
        auto it = ours.find(m.name);
        // Members without a counterpart stay out of both sums, so the ratio compares the same
        // files.
        if (it == ours.end()) continue;
        ++matched;
        theirs += m.coded.size();
        ours_matched += it->second;
        // Equal sizes do not count as larger.
        if (it->second > m.coded.size()) {
          ++larger;
          if (list_larger)
            std::printf("larger: %s %d bytes: ours %llu, theirs %zu\n", m.name.c_str(), m.original_size,
                        static_cast<unsigned long long>(it->second), m.coded.size());
        }
      }
      std::printf("compared with %s: %zu files, theirs %llu bytes, ours %llu bytes (%.3f of theirs), ours larger in %zu\n",
                  compare_path.c_str(), matched, static_cast<unsigned long long>(theirs),
                  static_cast<unsigned long long>(ours_matched),
                  theirs ? static_cast<double>(ours_matched) / static_cast<double>(theirs) : 0.0, larger);
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "lh5_bench: %s\n", e.what());
    return 1;
  }
}
