// TGradPan: a panel that paints its background as a colour gradient of 100 bands, a flat
// colour, or a stretched or tiled picture, and draws its caption with an effect, optionally
// rotated. It can be made moveable: it then answers the window system's hit test itself.
#pragma once

#include <array>

#include "ui/canvas.h"
#include "ui/panels.h"
#include "ui/picture.h"

namespace trevosa::ui {

enum TDirection {
  bdFlat, bdStretchImage, bdTileImage, bdUp, bdDown, bdLeft, bdRight,
  bdHorzIn, bdHorzOut, bdVertIn, bdVertOut
};
enum TTextEffect { tenone, teShadow, teRaised, teLowered, teEmbossed };
enum TTextRotation { trNone, TrUp, TrDown };
enum TVertAlign { vlTop, vlCenter, VlBottom };

const char* DirectionName(TDirection d);

using TColorTable = std::array<TColor, 100>;

// T[i] = first + i * (second - first) / 100 per channel, the step rounded to a double and
// the sum truncated toward zero without rounding it first. Only the three low bytes of
// each colour count.
TColorTable BuildColorTable(TColor first, TColor second);

// Win32 hit-test answers.
enum : int {
  HTNOWHERE = 0, HTCAPTION = 2, HTLEFT = 10, HTRIGHT = 11, HTTOP = 12, HTTOPLEFT = 13,
  HTTOPRIGHT = 14, HTBOTTOM = 15, HTBOTTOMLEFT = 16, HTBOTTOMRIGHT = 17
};

class TGradPan : public TPanel {
 public:
  explicit TGradPan(String name);

  TDirection BackGroundEffect() const { return effect_; }
  TColor ColorStart() const { return color_start_; }
  TColor ColorEnd() const { return color_end_; }
  TColor ColorShadow() const { return color_shadow_; }
  TTextEffect TextEffect() const { return text_effect_; }
  TTextRotation TextRotation() const { return text_rotation_; }
  TVertAlign VertAlign() const { return vert_align_; }
  bool Ctl3D() const { return ctl3d_; }
  const TBitmap& Bitmap() const { return bitmap_; }
  int Marge() const { return marge_; }
  bool Moveable() const { return moveable_; }

  void SetBackGroundEffect(TDirection v);
  void SetColorStart(TColor v);
  void SetColorEnd(TColor v);
  void SetColorShadow(TColor v);
  void SetTextEffect(TTextEffect v);
  void SetTextRotation(TTextRotation v);
  void SetVertAlign(TVertAlign v);
  void SetCtl3D(bool v);
  // Copies the picture into the panel's own.
  void SetBitmap(const TBitmap& bitmap);
  void SetMarge(int v) { marge_ = v; }
  void SetMoveable(bool v) { moveable_ = v; }

  // Fired whenever the panel's position changes (WM_MOVE), by the program or by a user's
  // drag that the view reports through SetBounds.
  TNotifyEvent OnPanelMove;

  // The answer to WM_NCHITTEST for a point in client coordinates: HTNOWHERE unless Moveable.
  int HitTest(int x, int y) const;

  void Paint(Canvas& canvas) const;
  void Describe(PropertyList& out) const override;

 protected:
  void BoundsChanged(bool moved, bool resized) override;

 private:
  void PaintBackground(Canvas& canvas) const;
  void PaintPicture(Canvas& canvas) const;
  void PaintCaption(Canvas& canvas) const;
  void DrawCaptionCopy(Canvas& canvas, int x, int y, TColor color, int escapement) const;
  void DrawBevels(Canvas& canvas) const;

  TDirection effect_ = bdVertIn;
  TColor color_start_ = 0x808000;
  TColor color_end_ = 0xFFFFFF;
  TColor color_shadow_ = 0x808080;
  TTextEffect text_effect_ = teShadow;
  TTextRotation text_rotation_ = trNone;
  TVertAlign vert_align_ = vlCenter;
  bool ctl3d_ = false;
  TBitmap bitmap_;
  int marge_ = 6;
  bool moveable_ = false;
};

// Horizontal, vertical and mirrored bands of a colour table over a W x H area.
void PaintBands(Canvas& canvas, const TColorTable& table, int width, int height, bool vertical,
                bool mirrored);

}  // namespace trevosa::ui
