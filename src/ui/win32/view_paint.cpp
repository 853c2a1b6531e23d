// The view's painting: its own windows with their labels and pictures, and the colours of the
// system controls that sit on them.
#include "ui/grad_pan.h"
#include "ui/win32/realised.h"

#include "ui/label.h"
#include "ui/win32/control_painter.h"
#include "ui/win32/gdi_canvas.h"

namespace trevosa::ui::win32 {

namespace {

// Draws a bitmap at (x, y) scaled to w x h; transparent pictures leave out the pixels of the
// colour of their bottom-left pixel, as the toolkit's transparent images do.
void DrawBitmap(HDC dc, int x, int y, int w, int h, const TBitmap& bitmap, bool transparent) {
  if (bitmap.Empty() || w <= 0 || h <= 0) return;
  const Dib pixels(bitmap);
  HBITMAP dib = ::CreateDIBitmap(dc, &pixels.info.bmiHeader, CBM_INIT, pixels.bits.data(), &pixels.info, DIB_RGB_COLORS);
  if (!dib) return;
  HDC source = ::CreateCompatibleDC(dc);
  HGDIOBJ old = ::SelectObject(source, dib);
  if (transparent) {
    const TColor key = bitmap.Pixel(0, bitmap.Height() - 1);
    ::TransparentBlt(dc, x, y, w, h, source, 0, 0, bitmap.Width(), bitmap.Height(), GdiColor(key));
  } else {
    ::SetStretchBltMode(dc, COLORONCOLOR);
    ::StretchBlt(dc, x, y, w, h, source, 0, 0, bitmap.Width(), bitmap.Height(), SRCCOPY);
  }
  ::SelectObject(source, old);
  ::DeleteDC(source);
  ::DeleteObject(dib);
}

}  // namespace

void Win32View::Paint(Realised& node) {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(node.hwnd, &ps);
  RECT client;
  ::GetClientRect(node.hwnd, &client);
  const int w = client.right, h = client.bottom;
  if (w > 0 && h > 0) {
    // Painted off screen first, so that the 100 bands of a gradient never flicker.
    HDC memory = ::CreateCompatibleDC(dc);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    {
      GdiCanvas canvas(memory, w, h);
      PaintWindowBackground(*node.control, canvas, measurer_);
    }
    for (auto& child : node.control->Children()) {
      auto found = nodes_.find(child.get());
      if (found == nodes_.end() || !Graphic(found->second->kind) || !child->Visible()) continue;
      const TControl& c = *child;
      const int saved = ::SaveDC(memory);
      ::IntersectClipRect(memory, c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height());
      if (found->second->kind == Kind::Label) {
        GdiCanvas canvas(memory, w, h);
        PaintLabel(static_cast<const TLabel&>(c), canvas, measurer_);
      } else {
        const auto& image = static_cast<const TImage&>(c);
        const Realised& shown = *found->second;
        const TBitmap* picture = &image.Picture().Bitmap();
        if (shown.gif) picture = &shown.gif->frames[shown.frame].image;
        const bool stretch = image.Stretch();
        DrawBitmap(memory, c.Left(), c.Top(), stretch ? c.Width() : picture->Width(),
                   stretch ? c.Height() : picture->Height(), *picture, image.Transparent());
      }
      ::RestoreDC(memory, saved);
    }
    ::BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
  }
  ::EndPaint(node.hwnd, &ps);
}

HBRUSH Win32View::Brush(TColor color) {
  auto found = brushes_.find(color);
  if (found != brushes_.end()) return found->second;
  HBRUSH brush = ::CreateSolidBrush(GdiColor(color));
  brushes_.emplace(color, brush);
  return brush;
}

LRESULT Win32View::OnControlColor(HDC dc, HWND control) {
  auto found = by_window_.find(control);
  if (found != by_window_.end() && found->second->kind == Kind::Memo) {
    ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<LRESULT>(::GetSysColorBrush(COLOR_WINDOW));
  }
  // Check boxes and radio buttons take the colour of the window they sit on.
  HWND parent = ::GetParent(control);
  auto owner = by_window_.find(parent);
  TColor color = owner != by_window_.end() ? owner->second->control->Color() : clBtnFace;
  ::SetBkColor(dc, GdiColor(color));
  return reinterpret_cast<LRESULT>(Brush(color));
}

}  // namespace trevosa::ui::win32
