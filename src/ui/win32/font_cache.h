// GDI fonts for the control model's font descriptions, made once and kept while the view
// lives; and the text measurer that sizes labels with the real fonts.
#pragma once

#include <map>
#include <tuple>

#include "platform/win32/windows_api.h"
#include "ui/font.h"
#include "ui/text_metric.h"

namespace trevosa::ui::win32 {

class FontCache {
 public:
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;
  HFONT Get(const TFont& font);

 private:
  std::map<std::tuple<String, int, int>, HFONT> fonts_;
};

// Measures text on a memory device context with the fonts of a cache.
class GdiTextMeasurer : public TextMeasurer {
 public:
  explicit GdiTextMeasurer(FontCache& fonts);
  ~GdiTextMeasurer() override;
  GdiTextMeasurer(const GdiTextMeasurer&) = delete;
  GdiTextMeasurer& operator=(const GdiTextMeasurer&) = delete;
  int TextHeight(const TFont& font) const override;
  int TextWidth(const TFont& font, std::string_view text) const override;

 private:
  FontCache& fonts_;
  HDC dc_;
};

}  // namespace trevosa::ui::win32
