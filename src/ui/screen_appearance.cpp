// The backdrop's layout: text lines, logo, logo position, gradient style, resizing.
#include <utility>

#include "ui/display_screen.h"

namespace trevosa::ui {

namespace {

// Reads a picture file of the work directory; false when it cannot be read or decoded.
bool LoadPicture(FileSystem& files, const String& path, bool bitmap, TPicture& picture) {
  try {
    String bytes = files.ReadWholeFile(path);
    if (bitmap)
      picture.LoadBmp(bytes);
    else
      picture.LoadGif(bytes);
    return true;
  } catch (const std::exception&) {
    // Loading may have stopped halfway, so the caller gets an empty picture and not a partial one.
    picture.Clear();
    return false;
  }
}

}  // namespace

void TDisplayScreen::AdjustFonts1Click() {
  // Each line hangs 2 pixels below the one before, so the second must be placed before the third.
  // A first line at 8 and 20 high puts the second at 30.
  TextInfo2->SetTop(TextInfo1->Top() + TextInfo1->Height() + 2);
  TextInfo3->SetTop(TextInfo2->Top() + TextInfo2->Height() + 2);
  for (TShadowLabel* label : TextInfo) label->SetLeft(8);
}

void TDisplayScreen::LoadLogo1Click() {
  // When no logo loads, the holder keeps this size and the positioning at the end works with it.
  ImageHolder1->SetBounds(ImageHolder1->Left(), ImageHolder1->Top(), 1000, 1000);
  for (TImage* image : {LogoImage, LogoImage2}) {
    // Undoes the client alignment an earlier load may have left, so that the image can take the
    // size of its new picture.
    image->SetAlign(TAlign::alNone);
    image->SetAutoSize(true);
  }
  ImageHolder1->SetVisible(false);
  LogoImage2->SetVisible(false);

  const String& logo = state_.LogoFile;
  if (!logo.empty()) {
    const String path = state_.WorkDir + logo;
    // The name decides the decoder: ".bmp" in any case and anywhere in it means a bitmap,
    // everything else is read as a GIF.
    if (UpperCaseAZ(logo).find(".BMP") != String::npos) {
      TPicture picture;
      if (LoadPicture(services_.files, path, true, picture)) {
        LogoImage2->SetPicture(picture);
        LogoImage2->SetTransparent(true);
        Repaint();
        // The holder stays hidden for a bitmap but still takes its size, because the positioning
        // reads the logo's size from the holder.
        ImageHolder1->SetBounds(ImageHolder1->Left(), ImageHolder1->Top(), LogoImage2->Width(),
                                LogoImage2->Height());
        LogoImage2->SetVisible(true);
      }
    } else {
      TPicture picture;
      if (LoadPicture(services_.files, path, false, picture)) {
        LogoImage->SetPicture(picture);
        // The image's own size is read before it is aligned to fill the holder. A 100 by 50 GIF
        // gives a holder of 108 by 58, which the image then fills.
        ImageHolder1->SetBounds(ImageHolder1->Left(), ImageHolder1->Top(), LogoImage->Width() + 8,
                                LogoImage->Height() + 8);
        LogoImage->SetAlign(TAlign::alClient);
        ImageHolder1->SetVisible(true);
      }
    }
  }
  LogoPosChanges1Click();
}

void TDisplayScreen::LogoPosChanges1Click() {
  const int sw = SetupScreen->Width(), sh = SetupScreen->Height();
  const int lw = ImageHolder1->Width(), lh = ImageHolder1->Height();
  // Depends on where the text lines stand now, so they must be laid out first.
  const int under_text = TextInfo3->Top() + TextInfo3->Height() + 10;
  const String& pos = state_.LogoPos;
  // A position name that matches none of the cases leaves the logo where it is.
  int left = ImageHolder1->Left(), top = ImageHolder1->Top();
  if (pos == "Upper Right") {
    // With a screen 800 wide and a logo 100 wide, left is 695; the centred cases give 400 - 50 =
    // 350.
    left = sw - lw - 5, top = 5;
  } else if (pos == "Bottom Right") {
    left = sw - lw - 5, top = sh - lh - 5;
  } else if (pos == "Upper Left (Under Text)") {
    left = 5, top = under_text;
  } else if (pos == "Bottom Left") {
    left = 5, top = sh - lh - 5;
  } else if (pos == "Upper Center") {
    left = sw / 2 - lw / 2, top = under_text;
  } else if (pos == "Lower Center") {
    left = sw / 2 - lw / 2, top = TextInfo4->Top() - lh - 5;
  } else if (pos == "Center") {
    left = sw / 2 - lw / 2, top = sh / 2 - lh / 2;
  }
  // Both move together, so whichever of the two is shown stands in the right place.
  ImageHolder1->SetBounds(left, top, lw, lh);
  LogoImage2->SetBounds(left, top, LogoImage2->Width(), LogoImage2->Height());
}

void TDisplayScreen::DisplayStyleChanges1Click() {
  static const std::pair<const char*, TDirection> kStyles[] = {
      {"Solid Color", bdFlat},      {"Horizontal In", bdHorzIn}, {"Horizontal Out", bdHorzOut},
      {"Vertical In", bdVertIn},    {"Vertical Out", bdVertOut}, {"Left", bdLeft},
      {"Right", bdRight},           {"Up", bdUp},                {"Down", bdDown},
      {"Stretch Bitmap Image", bdStretchImage},                  {"Tile Bitmap Image", bdTileImage}};
  // A style name not in the table leaves the present effect unchanged.
  for (const auto& [name, effect] : kStyles)
    if (state_.DisplayStyle == name) SetupScreen->SetBackGroundEffect(effect);
}

void TDisplayScreen::FormResize() {
  CentreWizard();
  // Text comes before the logo, whose place may be reckoned from the third line's bottom.
  AdjustFonts1Click();
  LogoPosChanges1Click();
  DisplayStyleChanges1Click();
}

}  // namespace trevosa::ui
