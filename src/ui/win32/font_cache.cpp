/*
 * Creates each GDI font once per name, height and style, and lends it out for measuring. The cache
 * owns the handles, so callers must not delete them, and the measurer must not outlive its cache.
 */
#include "ui/win32/font_cache.h"

#include "ui/win32/gdi_canvas.h"

namespace trevosa::ui::win32 {

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT FontCache::Get(const TFont& font) {
  auto key = std::make_tuple(font.Name(), font.Height(), static_cast<int>(font.Style()));
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  const LOGFONTA lf = LogFontOf(font);
  HFONT made = ::CreateFontIndirectA(&lf);
  fonts_.emplace(key, made);
  return made;
}

GdiTextMeasurer::GdiTextMeasurer(FontCache& fonts) : fonts_(fonts), dc_(::CreateCompatibleDC(nullptr)) {}

GdiTextMeasurer::~GdiTextMeasurer() { ::DeleteDC(dc_); }

int GdiTextMeasurer::TextHeight(const TFont& font) const {
  // The previous font is put back after measuring, so no cached font stays selected when the cache
  // deletes it.
  HGDIOBJ old = ::SelectObject(dc_, fonts_.Get(font));
  TEXTMETRICA tm{};
  ::GetTextMetricsA(dc_, &tm);
  ::SelectObject(dc_, old);
  return tm.tmHeight;
}

int GdiTextMeasurer::TextWidth(const TFont& font, std::string_view text) const {
  HGDIOBJ old = ::SelectObject(dc_, fonts_.Get(font));
  SIZE size{};
  ::GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
  ::SelectObject(dc_, old);
  return size.cx;
}

}  // namespace trevosa::ui::win32
