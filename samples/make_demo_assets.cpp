// Writes the demo's data files into the folder given: the same bytes on every run, and enough
// of them that the demo's segment set spans several 1.44 MB segments.
//   data/textures.bin        2,600,000 bytes of noise (does not compress)
//   data/levels/levelN.dat   tiles with some noise (compresses well)
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

struct XorShift {
  uint32_t state = 2463534242u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
};

bool WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_demo_assets FOLDER\n");
    return 2;
  }
  std::filesystem::path root = argv[1];
  XorShift random;

  std::string textures(2600000, '\0');
  for (char& c : textures) c = static_cast<char>(random.Next() >> 24);
  if (!WriteFile(root / "data" / "textures.bin", textures)) return 1;

  for (int level = 1; level <= 3; ++level) {
    std::string tiles;
    for (int row = 0; row < 200 * level; ++row) {
      for (int col = 0; col < 80; ++col) tiles += (random.Next() % 11 == 0) ? '#' : ".-~="[(row + col) % 4];
      tiles += "\r\n";
    }
    if (!WriteFile(root / "data" / "levels" / ("level" + std::to_string(level) + ".dat"), tiles)) return 1;
  }
  return 0;
}
