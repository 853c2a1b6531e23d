/*
 * Translates canvas calls into GDI calls on a device context that the caller lends. The context's
 * state is saved on construction and restored on destruction, so alignment, background mode and
 * text colour set in between do not leak out. Brushes, pens and fonts are made for one call and
 * deleted at its end. Bitmaps are first converted to a DIB, as their channel order differs from
 * the one GDI expects.
 */
#include "ui/win32/gdi_canvas.h"

#include <cstring>
#include <vector>

namespace trevosa::ui::win32 {

COLORREF GdiColor(TColor c) {
  // A system colour carries its index in the low byte, and the lookup happens at each call, so a
  // changed colour scheme shows at the next paint.
  if ((c & 0xFF000000) == clSystemColor) return GetSysColor(static_cast<int>(c & 0xFF));
  return c & 0xFFFFFF;
}

GdiCanvas::GdiCanvas(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {
  saved_ = SaveDC(dc_);
}

GdiCanvas::~GdiCanvas() { RestoreDC(dc_, saved_); }

void GdiCanvas::FillRect(const TRect& r, TColor color) {
  RECT rc{r.left, r.top, r.right, r.bottom};
  HBRUSH brush = CreateSolidBrush(GdiColor(color));
  ::FillRect(dc_, &rc, brush);
  DeleteObject(brush);
}

void GdiCanvas::FrameRect(const TRect& r, TColor color) {
  RECT rc{r.left, r.top, r.right, r.bottom};
  HBRUSH brush = CreateSolidBrush(GdiColor(color));
  ::FrameRect(dc_, &rc, brush);
  DeleteObject(brush);
}

void GdiCanvas::Line(int x0, int y0, int x1, int y1, TColor color) {
  HPEN pen = CreatePen(PS_SOLID, 1, GdiColor(color));
  HGDIOBJ old = SelectObject(dc_, pen);
  SetROP2(dc_, R2_COPYPEN);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
  // The old pen goes back first, because a pen must not be deleted while it is selected into a
  // context. The fonts below follow the same order.
  SelectObject(dc_, old);
  DeleteObject(pen);
}

void GdiCanvas::SetTextAlign(TextAlign align) {
  UINT mode = align == TextAlign::Left ? TA_LEFT : align == TextAlign::Right ? TA_RIGHT : TA_CENTER;
  ::SetTextAlign(dc_, mode | TA_TOP);
}

void GdiCanvas::SetBkModeTransparent(bool transparent) { SetBkMode(dc_, transparent ? TRANSPARENT : OPAQUE); }

LOGFONTA LogFontOf(const TFont& font, int escapement) {
  LOGFONTA lf{};
  // The sign is passed on as it is: GDI takes a negative height as character height and a positive
  // one as cell height.
  lf.lfHeight = font.Height();
  lf.lfEscapement = escapement;
  lf.lfWeight = (font.Style() & fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (font.Style() & fsItalic) ? 1 : 0;
  lf.lfUnderline = (font.Style() & fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = (font.Style() & fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  // Copies at most 31 characters; the structure was zeroed, so a longer name is cut but still ends
  // in a null.
  std::strncpy(lf.lfFaceName, font.Name().c_str(), LF_FACESIZE - 1);
  return lf;
}

HFONT GdiCanvas::MakeFont(const TFont& font, int escapement) {
  const LOGFONTA lf = LogFontOf(font, escapement);
  return CreateFontIndirectA(&lf);
}

void GdiCanvas::OutputText(int x, int y, std::string_view text, const TFont& font, TColor color, int escapement) {
  if (text.empty()) return;
  HFONT f = MakeFont(font, escapement);
  HGDIOBJ old = SelectObject(dc_, f);
  SetTextColor(dc_, GdiColor(color));
  TextOutA(dc_, x, y, text.data(), static_cast<int>(text.size()));
  SelectObject(dc_, old);
  DeleteObject(f);
}

// Measures with an unturned font, so the result is the upright line height whatever escapement the
// text is later drawn with.
int GdiCanvas::TextHeight(std::string_view text, const TFont& font) {
  HFONT f = MakeFont(font, 0);
  HGDIOBJ old = SelectObject(dc_, f);
  SIZE size{};
  GetTextExtentPoint32A(dc_, text.data(), static_cast<int>(text.size()), &size);
  SelectObject(dc_, old);
  DeleteObject(f);
  return size.cy;
}

Dib::Dib(const TBitmap& b) {
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = b.Width();
  // A negative height tells GDI that the first row is the top one, matching the order in which the
  // pixels are filled in below.
  info.bmiHeader.biHeight = -b.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  bits.resize(static_cast<size_t>(b.Width()) * b.Height());
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TColor c = b.Pixel(x, y);  // 0x00BBGGRR; a DIB pixel is 0x00RRGGBB
      // Swaps red and blue: pure red is 0x000000FF in the model and becomes 0x00FF0000 here.
      bits[static_cast<size_t>(y) * b.Width() + x] = (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
    }
}

void GdiCanvas::StretchDraw(const TRect& r, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  Dib dib(bitmap);
  // Drops surplus rows and columns when shrinking instead of combining them, which keeps the
  // colours unmixed.
  SetStretchBltMode(dc_, COLORONCOLOR);
  StretchDIBits(dc_, r.left, r.top, r.Width(), r.Height(), 0, 0, bitmap.Width(), bitmap.Height(),
                dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
}

void GdiCanvas::Draw(int x, int y, const TBitmap& bitmap) {
  if (bitmap.Empty()) return;
  Dib dib(bitmap);
  // Source and destination sizes are equal, so nothing is scaled and no stretch mode needs
  // setting.
  StretchDIBits(dc_, x, y, bitmap.Width(), bitmap.Height(), 0, 0, bitmap.Width(), bitmap.Height(),
                dib.bits.data(), &dib.info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace trevosa::ui::win32
