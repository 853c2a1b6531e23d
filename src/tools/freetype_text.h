// Text drawn with FreeType from the faces Wine draws with: the ones it ships (fonts-wine,
// /usr/share/wine/fonts) and the system's TrueType faces it finds through fontconfig, so the
// picture of a screen shows the glyphs the Win32 program shows under Wine. Glyphs are hinted
// and drawn without anti-aliasing, as GDI draws into a bitmap. Heights follow GDI: a negative
// font height is the character (em) height, a positive one the cell height (the face's Windows
// ascent plus descent); text is placed by the top of its cell. Bold and italic take the
// family's own bold or italic file when there is one, else the outline is emboldened or
// slanted; underline and strike-out are lines at the face's positions. A face name not found
// falls back to DejaVu Sans (Wine's own replacement), then Tahoma.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "ui/raster_canvas.h"
#include "ui/text_metric.h"

namespace trevosa::tool {

class FontLibrary {
 public:
  // Reads the family names of the TrueType files below the folders; an earlier folder's face
  // wins over a later one of the same name. Throws Exception when FreeType cannot start or no
  // face is found.
  explicit FontLibrary(const std::vector<std::filesystem::path>& font_dirs = {"/usr/share/wine/fonts",
                                                                            "/usr/share/fonts/truetype"});
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  struct Metrics {
    int ascent = 0, descent = 0;  // pixels above and below the baseline (the cell is their sum)
  };
  Metrics Measure(const ui::TFont& font);
  int TextWidth(const ui::TFont& font, std::string_view text);
  // Draws text with the top of its cell at y, starting at x; plot(x, y, coverage 0..255).
  void Draw(const ui::TFont& font, int x, int y, std::string_view text,
            const std::function<void(int, int, int)>& plot);

 private:
  struct Face;
  Face& Select(const ui::TFont& font);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A raster canvas that paints its text runs (and records them as the raster canvas does).
class FreeTypeCanvas : public ui::RasterCanvas {
 public:
  FreeTypeCanvas(FontLibrary& fonts, int width, int height) : RasterCanvas(width, height), fonts_(fonts) {}
  void SetTextAlign(ui::TextAlign align) override;
  void OutputText(int x, int y, std::string_view text, const ui::TFont& font, ui::TColor color,
                  int escapement) override;
  int TextHeight(std::string_view text, const ui::TFont& font) override;

 private:
  FontLibrary& fonts_;
  ui::TextAlign align_ = ui::TextAlign::Left;
};

// Label sizes measured with the same faces.
class FreeTypeMeasurer : public ui::TextMeasurer {
 public:
  explicit FreeTypeMeasurer(FontLibrary& fonts) : fonts_(fonts) {}
  int TextHeight(const ui::TFont& font) const override;
  int TextWidth(const ui::TFont& font, std::string_view text) const override;

 private:
  FontLibrary& fonts_;
};

}  // namespace trevosa::tool
