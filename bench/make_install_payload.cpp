// Writes the install benchmark's distribution into the folder given, the same bytes on every run:
//   payload/Suite/...   about 80 MB in about 5,000 files below nested folders: C headers,
//                       licence and documentation texts, and binaries (programs and libraries
//                       whose bytes compress about as well as real ones)
//   finstall.cfg        one line per file, into the installation directory
//   install.cfg         title, directory, one shortcut, one registry record; no licence page
//                       (TEMPLATE, bench/install_cfg.template, shared with make_deep_payload.py)
// Usage: make_install_payload FOLDER TEMPLATE [MEGABYTES]   (MEGABYTES scales the binaries;
// default 80)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct XorShift {
  uint32_t state = 88172645u;
  uint32_t Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  uint32_t Below(uint32_t n) { return Next() % n; }
};

const char* const kWords[] = {
    "buffer", "count", "index", "value", "result", "handle", "stream", "record", "offset", "length",
    "table", "entry", "window", "status", "config", "parser", "render", "socket", "thread", "module",
    "struct", "const", "static", "return", "unsigned", "int", "char", "void", "size_t", "uint32_t"};
constexpr int kWordCount = sizeof kWords / sizeof kWords[0];

const char* const kAreas[] = {"core", "net", "ui", "codec", "storage", "render", "audio", "script"};
const char* const kParts[] = {"detail", "impl", "platform", "util", "types", "v2"};

std::string Identifier(XorShift& r) {
  return std::string(kWords[r.Below(kWordCount)]) + "_" + kWords[r.Below(kWordCount)];
}

std::string Header(XorShift& r, const std::string& guard, size_t target) {
  std::string text = "/* " + guard + ": generated header of the install benchmark */\r\n#pragma once\r\n\r\n";
  while (text.size() < target) {
    switch (r.Below(4)) {
      case 0:
        text += "#define " + Identifier(r) + " " + std::to_string(r.Below(65536)) + "\r\n";
        break;
      case 1:
        text += "typedef struct {\r\n";
        for (uint32_t i = 0, n = 2 + r.Below(6); i < n; ++i)
          text += std::string("  ") + kWords[20 + r.Below(10)] + " " + Identifier(r) + ";\r\n";
        text += "} " + Identifier(r) + "_t;\r\n\r\n";
        break;
      case 2:
        text += std::string(kWords[20 + r.Below(10)]) + " " + Identifier(r) + "(" + kWords[20 + r.Below(10)] +
                " " + Identifier(r) + ", " + kWords[20 + r.Below(10)] + " " + Identifier(r) + ");\r\n";
        break;
      default:
        text += "/* The " + Identifier(r) + " of the " + Identifier(r) + " is kept until the " +
                Identifier(r) + " ends. */\r\n";
    }
  }
  return text;
}

std::string Licence(XorShift& r, int number, size_t target) {
  std::string text = "LICENCE " + std::to_string(number) + "\r\n\r\n";
  int clause = 1;
  while (text.size() < target) {
    text += std::to_string(clause++) + ". Permission is granted to use the " + Identifier(r) +
            " and the " + Identifier(r) + " provided that this notice is kept in every copy.\r\n";
    if (r.Below(3) == 0) text += "   THE SOFTWARE IS PROVIDED AS IS, WITHOUT WARRANTY OF ANY KIND.\r\n";
  }
  return text;
}

// Runs of code-like bytes (a small alphabet), tables of small numbers and stretches of noise,
// so that LH5 codes it to roughly 60 % of its size, like compiled programs.
std::string Binary(XorShift& r, size_t size) {
  std::string bytes = "MZ";
  bytes.reserve(size);
  while (bytes.size() < size) {
    size_t run = 64 + r.Below(1024);
    switch (r.Below(3)) {
      case 0:
        for (size_t i = 0; i < run; ++i) bytes += static_cast<char>("\x8b\x45\xfc\x89\xe5\x55\xc3\x00\x48\x83"[r.Below(10)]);
        break;
      case 1:
        for (size_t i = 0; i < run; ++i) bytes += static_cast<char>(i % 4 == 0 ? r.Below(16) : 0);
        break;
      default:
        for (size_t i = 0; i < run; ++i) bytes += static_cast<char>(r.Next() >> 24);
    }
  }
  bytes.resize(size);
  return bytes;
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

struct Distribution {
  fs::path root;
  std::string finstall;
  size_t files = 0, bytes = 0;

  // relative: path below payload/Suite with "/" separators.
  bool Add(const std::string& relative, const std::string& bytes_of_file) {
    if (!WriteFile(root / "payload" / "Suite" / relative, bytes_of_file)) return false;
    std::string line = "Installation Directory";
    std::string windows = "C:\\Suite\\";
    size_t start = 0;
    for (size_t slash; (slash = relative.find('/', start)) != std::string::npos; start = slash + 1)
      line += "," + relative.substr(start, slash - start);
    for (char c : relative) windows += c == '/' ? '\\' : c;
    finstall += line + "," + windows + "\r\n";
    ++files;
    bytes += bytes_of_file.size();
    return true;
  }
};

// The install.cfg of the install benchmarks: the template with {shortcut} and {file} filled in,
// every line ending in CR LF. Empty when the template cannot be read.
std::string InstallCfg(const fs::path& template_path, const std::string& shortcut, const std::string& file) {
  std::ifstream in(template_path, std::ios::binary);
  std::string text;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    for (const auto& [field, value] : {std::pair<std::string, std::string>{"{shortcut}", shortcut}, {"{file}", file}})
      for (size_t at; (at = line.find(field)) != std::string::npos;) line.replace(at, field.size(), value);
    text += line + "\r\n";
  }
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::fprintf(stderr, "usage: make_install_payload FOLDER TEMPLATE [MEGABYTES]\n");
    return 2;
  }
  const std::string install_cfg = InstallCfg(argv[2], "Bench Tool", "bin\\tool0.exe");
  if (install_cfg.empty()) {
    std::fprintf(stderr, "make_install_payload: cannot read %s\n", argv[2]);
    return 1;
  }
  const double scale = argc == 4 ? std::atof(argv[3]) / 80.0 : 1.0;
  Distribution d;
  d.root = argv[1];
  XorShift r;

  // 3,200 headers of 2 to 14 KB in include/AREA/PART/...: about 26 MB of text.
  for (int i = 0; i < 3200; ++i) {
    std::string dir = std::string("include/") + kAreas[i % 8] + "/" + kParts[(i / 8) % 6] + "/";
    if (i % 5 == 0) dir += "internal/";
    std::string name = Identifier(r) + std::to_string(i) + ".h";
    if (!d.Add(dir + name, Header(r, name, 2048 + r.Below(12288)))) return 1;
  }
  // 1,000 licences and documents of 1 to 12 KB: about 6 MB.
  for (int i = 0; i < 1000; ++i) {
    std::string dir = i % 2 ? std::string("licenses/") + kAreas[i % 8] + "/" : std::string("docs/") + kParts[i % 6] + "/";
    if (!d.Add(dir + "LICENCE-" + std::to_string(i) + ".txt", Licence(r, i, 1024 + r.Below(11264)))) return 1;
  }
  // 800 binaries averaging 60 KB: about 48 MB.
  for (int i = 0; i < 800; ++i) {
    std::string dir = i < 40 ? "bin/" : std::string("lib/") + kAreas[i % 8] + "/";
    std::string name = i < 40 ? "tool" + std::to_string(i) + ".exe" : Identifier(r) + std::to_string(i) + ".dll";
    size_t size = static_cast<size_t>((8192 + r.Below(106496)) * scale);
    if (!d.Add(dir + name, Binary(r, size))) return 1;
  }

  std::ofstream(d.root / "finstall.cfg", std::ios::binary) << d.finstall;
  std::ofstream(d.root / "install.cfg", std::ios::binary) << install_cfg;
  std::printf("%zu files, %zu bytes\n", d.files, d.bytes);
  return 0;
}
