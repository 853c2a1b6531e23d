// Painting through GDI into a 32-bit top-down DIB section, read back as 0x00BBGGRR colours.
#pragma once

#include <functional>

#include "ui/picture.h"
#include "ui/win32/gdi_canvas.h"

namespace trevosa::ui::win32 {

inline TBitmap PaintWithGdi(int w, int h, const std::function<void(Canvas&)>& paint) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = w;
  // The negative height puts the top row first in memory, which the read loop below depends on.
  info.bmiHeader.biHeight = -h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, dib);
  {
    // The inner scope destroys the canvas before the pixels are read and before the DC gives up
    // its bitmap.
    GdiCanvas canvas(dc, w, h);
    paint(canvas);
  }
  GdiFlush();
  TBitmap out(w, h);
  const auto* p = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows of 32-bit pixels need no padding, so w is the stride: with w = 320, pixel (5, 2) is
      // p[645]. The cast keeps the product out of int.
      uint32_t v = p[static_cast<size_t>(y) * w + x];
      out.SetPixel(x, y, RGBColor(static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)));
    }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  return out;
}

}  // namespace trevosa::ui::win32
