// trevosa screen INSTALL_CFG OUT_BMP [--size WxH]: renders the setup window's backdrop for an
// install.cfg (gradient or picture, text lines with their shadows, logo) into a BMP file with
// the software raster; the text runs are also listed on standard output. Where FreeType is
// built in (the Linux tool) the text is drawn with the faces Wine ships and the labels are sized
// by them; elsewhere only the runs are listed. Pictures named by the configuration are looked up
// beside install.cfg, by their path without the drive and then by file name.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "config/screen_config.h"
#include "platform/host_files.h"
#include "setup/registry.h"
#include "tools/command.h"
#include "tools/scratch_machine.h"
#ifdef TREVOSA_FREETYPE
#include "tools/freetype_text.h"
#endif
#include "ui/backdrop_painter.h"
#include "ui/bmp_file.h"
#include "ui/raster_canvas.h"

namespace trevosa::tool {
namespace {

namespace fs = std::filesystem;

bool ParseSize(const std::string& text, int& width, int& height) {
  auto x = text.find('x');
  if (x == std::string::npos) return false;
  auto w = ParseInteger(text.substr(0, x)), h = ParseInteger(text.substr(x + 1));
  if (!w || !h || *w < 1 || *h < 1 || *w > 8192 || *h > 8192) return false;
  width = *w, height = *h;
  return true;
}

// Copies a picture the configuration names into the work directory, where the loader reads it.
void StagePicture(FileSystem& files, const String& work_dir, const fs::path& cfg_dir, const String& configured) {
  const String relative = config::PictureRelativePath(configured, false);
  if (relative.empty()) return;
  String host_relative = relative;
  for (char& c : host_relative)
    if (c == '\\') c = '/';
  auto bytes = ReadHostFile(cfg_dir / host_relative);
  if (!bytes) bytes = ReadHostFile(cfg_dir / ExtractFileName(relative));
  if (!bytes) {
    std::fprintf(stderr, "note: picture %s not found beside the configuration\n", configured.c_str());
    return;
  }
  for (size_t i = relative.find('\\'); i != String::npos; i = relative.find('\\', i + 1))
    files.CreateDirectory(work_dir + relative.substr(0, i));
  files.WriteWholeFile(work_dir + relative, *bytes);
}

struct Options {
  std::string cfg, bmp;
  std::string size = "1024x768";
};

int RunScreen(const Options& o) {
  int width = 0, height = 0;
  ParseSize(o.size, width, height);
  const fs::path cfg_path = o.cfg;
  auto cfg = ReadHostFile(cfg_path);
  if (!cfg) {
    std::fprintf(stderr, "Cannot open file %s\n", o.cfg.c_str());
    return 1;
  }
  try {
    ScratchMachine scratch("trevosa-screen");
    Services& services = scratch.machine->services();
    ui::TDisplayScreen screen(services, ui::StartInfo{{}, false, "C:\\"});
#ifdef TREVOSA_FREETYPE
    FontLibrary fonts;
    FreeTypeMeasurer measurer(fonts);
    screen.SetTextMeasurer(&measurer);
    FreeTypeCanvas canvas(fonts, width, height);
#else
    ui::RasterCanvas canvas(width, height);
#endif
    screen.SetClientSize(width, height);
    const String work = screen.RunState().WorkDir;
    services.files.CreateDirectory(ExcludeTrailingBackslash(work));
    services.files.WriteWholeFile(work + "install.cfg", *cfg);
    const fs::path cfg_dir = cfg_path.parent_path().empty() ? fs::path(".") : cfg_path.parent_path();
    const TIniFile ini(services.profiles, work + "install.cfg");
    StagePicture(services.files, work, cfg_dir, ini.ReadString(config::kSetupScreen, "Logo File", ""));
    StagePicture(services.files, work, cfg_dir, ini.ReadString(config::kSetupScreen, "BitMap", ""));
    screen.LoadSetupConfig(work);

    ui::PaintBackdrop(screen, canvas);
    std::ofstream out(o.bmp, std::ios::binary);
    const String bmp = ui::WriteBmp(canvas.Pixels());
    out.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
    if (!out) {
      std::fprintf(stderr, "Cannot create file %s\n", o.bmp.c_str());
      return 1;
    }
    for (const auto& run : canvas.TextRuns())
      std::printf("text %d,%d color=$%06X \"%s\"\n", run.x, run.y, static_cast<unsigned>(run.color), run.text.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("Wrote %s (%dx%d)\n", o.bmp.c_str(), width, height);
  return 0;
}

CommandRun DefineScreen(CLI::App& command) {
  auto o = std::make_shared<Options>();
  command.add_option("INSTALL_CFG", o->cfg, "the install.cfg to show")->required();
  command.add_option("OUT_BMP", o->bmp, "the picture to write")->required();
  command.add_option("--size", o->size, "screen size in pixels, WxH")
      ->capture_default_str()
      ->check(CLI::Validator(
          [](const std::string& text) {
            int w, h;
            return ParseSize(text, w, h) ? std::string() : "not a size WxH from 1x1 to 8192x8192: " + text;
          },
          "WxH"));
  return [o] { return RunScreen(*o); };
}

const bool registered = RegisterCommand({"screen", "screen INSTALL_CFG OUT_BMP [--size WxH]",
                                         "Renders the backdrop an install.cfg describes to a BMP.", DefineScreen});

}  // namespace
}  // namespace trevosa::tool
