#include "ui/win32/font_cache.h"

#include <cstring>

namespace trevosa::ui::win32 {

FontCache::~FontCache() {
  for (auto& [key, font] : fonts_) ::DeleteObject(font);
}

HFONT FontCache::Get(const TFont& font) {
  auto key = std::make_tuple(font.Name(), font.Height(), static_cast<int>(font.Style()));
  auto found = fonts_.find(key);
  if (found != fonts_.end()) return found->second;
  LOGFONTA lf{};
  lf.lfHeight = font.Height();
  lf.lfWeight = (font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.Style() & fsItalic) ? 1 : 0;
  lf.lfUnderline = (font.Style() & fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (font.Style() & fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strncpy(lf.lfFaceName, font.Name().c_str(), LF_FACESIZE - 1);
  HFONT made = ::CreateFontIndirectA(&lf);
  fonts_.emplace(key, made);
  return made;
}

GdiTextMeasurer::GdiTextMeasurer(FontCache& fonts) : fonts_(fonts), dc_(::CreateCompatibleDC(nullptr)) {}

GdiTextMeasurer::~GdiTextMeasurer() { ::DeleteDC(dc_); }

int GdiTextMeasurer::TextHeight(const TFont& font) const {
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
