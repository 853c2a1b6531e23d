/*
 * Finds TrueType faces in the given folders, matches them to requested fonts, and measures or
 * rasterises text with them. Measuring and drawing follow one path: Select picks and opens a face,
 * SetSize fixes its pixel size, and LoadGlyph loads one character at a time. The size and the
 * glyph slot live in the shared FreeType face, so each call sets the size again before it uses the
 * face. The canvas and the measurer both go through the library, so given the same one, label
 * sizes agree with the painted text.
 */
#include "tools/freetype_text.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/exceptions.h"

namespace trevosa::tool {

namespace fs = std::filesystem;

// One font file found by the scan. The bold and italic flags tell what the file itself offers, so
// LoadGlyph makes up only what is missing.
struct FontLibrary::Face {
  String family;
  bool bold = false, italic = false;
  int weight = 400;  // OS/2 weight class
  fs::path path;
  FT_Face face = nullptr;  // opened on first use
};

struct FontLibrary::Impl {
  FT_Library library = nullptr;
  std::vector<Face> faces;
  // Faces go before the library: FT_Done_FreeType also frees faces still open, and closing them
  // afterwards would touch freed memory.
  ~Impl() {
    for (auto& f : faces)
      if (f.face) FT_Done_Face(f.face);
    if (library) FT_Done_FreeType(library);
  }
};

FontLibrary::FontLibrary(const std::vector<fs::path>& font_dirs) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library)) throw Exception("FreeType could not start");
  std::vector<fs::path> files;
  for (const auto& dir : font_dirs) {
    std::vector<fs::path> found;
    std::error_code ec;
    // A folder that is missing or unreadable sets ec and ends the loop, so it adds nothing more
    // instead of throwing.
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (LowerCaseAZ(it->path().extension().string()) == ".ttf") found.push_back(it->path());
    std::sort(found.begin(), found.end());  // folders in the order given, files by name
    files.insert(files.end(), found.begin(), found.end());
  }
  for (const auto& path : files) {
    FT_Face face;
    // A file FreeType cannot open is skipped; of the others, just the face at index 0 is read.
    if (FT_New_Face(impl_->library, path.string().c_str(), 0, &face)) continue;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const int weight = os2 ? os2->usWeightClass : (face->style_flags & FT_STYLE_FLAG_BOLD) ? 700 : 400;
    if (face->family_name)
      impl_->faces.push_back({face->family_name, weight >= 600, (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0,
                              weight, path});
    // Only the record is kept here; Select opens the file again when a font first needs it.
    FT_Done_Face(face);
  }
  if (impl_->faces.empty()) throw Exception("no TrueType fonts found (install fonts-wine)");
}

FontLibrary::~FontLibrary() = default;

FontLibrary::Face& FontLibrary::Select(const ui::TFont& font) {
  const bool bold = font.Style() & ui::fsBold, italic = font.Style() & ui::fsItalic;
  // Slant outweighs weight: for bold italic, an italic 400 face scores 10000 - 300 = 9700 and an
  // upright 700 face 0. A tie keeps the earlier face, which is how folder order decides between
  // equals.
  auto pick = [&](const String& family) -> Face* {
    Face* best = nullptr;
    int best_score = -1000000;
    for (auto& f : impl_->faces) {
      if (!SameTextAZ(f.family, family)) continue;
      // The slant first, then the weight nearest to the one asked for (400 or 700).
      int score = (f.italic == italic ? 10000 : 0) - std::abs(f.weight - (bold ? 700 : 400));
      if (score > best_score) best = &f, best_score = score;
    }
    return best;
  };
  Face* face = pick(font.Name());
  if (!face) face = pick("DejaVu Sans");
  if (!face) face = pick("Tahoma");
  // The list has at least one entry, since the constructor throws when it finds none.
  if (!face) face = &impl_->faces.front();
  if (!face->face && FT_New_Face(impl_->library, face->path.string().c_str(), 0, &face->face))
    throw Exception("FreeType cannot read " + face->path.string());
  return *face;
}

namespace {

struct Sized {
  FT_Face face;
  int ppem;
  FontLibrary::Metrics metrics;
};

// Sets the face to the pixel size GDI gives the font height.
Sized SetSize(FT_Face face, int height) {
  const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // The 2048 stands in for a missing em size, which would otherwise be a division by zero below.
  const double upem = face->units_per_EM ? face->units_per_EM : 2048;
  const double ascent = os2 ? os2->usWinAscent : face->ascender;
  // FreeType's descender is normally negative below the baseline while usWinDescent is positive,
  // hence the sign change.
  const double descent = os2 ? os2->usWinDescent : -face->descender;
  height = std::clamp(height, -16384, 16384);
  // With an em of 2048, ascent 1900 and descent 558, height 20 gives 20 * 2048 / 2458 = 16.66, so
  // 17 pixels. Ascent then rounds to 16 and descent to 5, one too many, which is why descent is
  // recomputed below as 20 - 16 = 4. Height 0 takes 16 pixels.
  int ppem = height < 0 ? -height : height > 0 ? static_cast<int>(std::lround(height * upem / (ascent + descent))) : 16;
  ppem = std::max(ppem, 1);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(ppem));
  FontLibrary::Metrics m;
  m.ascent = static_cast<int>(std::lround(ascent * ppem / upem));
  m.descent = static_cast<int>(std::lround(descent * ppem / upem));
  if (height > 0) m.descent = height - m.ascent;  // the cell is the height asked for
  return {face, ppem, m};
}

// Loads a glyph with what the face lacks of the style made up.
FT_GlyphSlot LoadGlyph(FT_Face face, unsigned char c, bool bold, bool italic, bool face_bold, bool face_italic) {
  // The slot belongs to the face and is overwritten by the next load, so callers finish with one
  // glyph before loading another.
  if (FT_Load_Char(face, AnsiCharToUnicode(c), FT_LOAD_TARGET_MONO)) return nullptr;
  if (bold && !face_bold) FT_GlyphSlot_Embolden(face->glyph);
  if (italic && !face_italic) FT_GlyphSlot_Oblique(face->glyph);
  return face->glyph;
}

// Advances are in 1/64 pixel, and adding 32 rounds to the nearest: 600 gives 9, 620 gives 10.
int Advance(FT_GlyphSlot slot) { return static_cast<int>((slot->advance.x + 32) >> 6); }

}  // namespace

FontLibrary::Metrics FontLibrary::Measure(const ui::TFont& font) {
  return SetSize(Select(font).face, font.Height()).metrics;
}

int FontLibrary::TextWidth(const ui::TFont& font, std::string_view text) {
  Face& f = Select(font);
  SetSize(f.face, font.Height());
  int width = 0;
  for (char c : text)
    if (FT_GlyphSlot slot = LoadGlyph(f.face, static_cast<unsigned char>(c), font.Style() & ui::fsBold,
                                      font.Style() & ui::fsItalic, f.bold, f.italic))
      width += Advance(slot);
  return width;
}

void FontLibrary::Draw(const ui::TFont& font, int x, int y, std::string_view text,
                       const std::function<void(int, int, int)>& plot) {
  Face& f = Select(font);
  const Sized sized = SetSize(f.face, font.Height());
  const int baseline = y + sized.metrics.ascent;
  int pen = x;
  for (char c : text) {
    FT_GlyphSlot slot = LoadGlyph(f.face, static_cast<unsigned char>(c), font.Style() & ui::fsBold,
                                  font.Style() & ui::fsItalic, f.bold, f.italic);
    // A glyph that fails to load leaves the pen where it is, as TextWidth also adds nothing for
    // it.
    if (!slot) continue;
    if (!FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) {
      const FT_Bitmap& b = slot->bitmap;
      for (unsigned row = 0; row < b.rows; ++row)
        for (unsigned col = 0; col < b.width; ++col) {
          // Rows are pitch bytes apart, which can differ from the width because of padding and
          // one-bit pixels.
          const unsigned char* line = b.buffer + static_cast<ptrdiff_t>(row) * b.pitch;
          // Embedded bitmaps (small sizes of some faces) come one bit a pixel.
          int coverage = b.pixel_mode == FT_PIXEL_MODE_MONO ? ((line[col / 8] >> (7 - col % 8)) & 1) * 255
                         : b.pixel_mode == FT_PIXEL_MODE_GRAY ? line[col]
                                                              : 0;
          // bitmap_top counts upwards from the baseline while y grows downwards, so it is
          // subtracted.
          if (coverage) plot(pen + slot->bitmap_left + static_cast<int>(col), baseline - slot->bitmap_top + static_cast<int>(row), coverage);
        }
    }
    pen += Advance(slot);
  }
  // Underline and strike-out run the width of the text, at the face's positions.
  auto line = [&](double position, double thickness) {
    // Positions are in font units, positive above the baseline. At 16 pixels to a 2048 em,
    // position -200 is -1.56, rounded to -2, so the line starts two rows below the baseline.
    const double scale = sized.ppem / static_cast<double>(f.face->units_per_EM ? f.face->units_per_EM : 2048);
    const int top = baseline - static_cast<int>(std::lround(position * scale));
    const int rows = std::max(1, static_cast<int>(std::lround(thickness * scale)));
    for (int r = 0; r < rows; ++r)
      for (int px = x; px < pen; ++px) plot(px, top + r, 255);
  };
  if (font.Style() & ui::fsUnderline) line(f.face->underline_position, f.face->underline_thickness);
  if (font.Style() & ui::fsStrikeOut) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2));
    line(os2 ? os2->yStrikeoutPosition : f.face->units_per_EM / 4, os2 ? os2->yStrikeoutSize : f.face->underline_thickness);
  }
}

void FreeTypeCanvas::SetTextAlign(ui::TextAlign align) {
  // A copy is kept because OutputText needs the alignment to shift its own painting.
  align_ = align;
  RasterCanvas::SetTextAlign(align);
}

void FreeTypeCanvas::OutputText(int x, int y, std::string_view text, const ui::TFont& font, ui::TColor color,
                                int escapement) {
  // The base class gets the unshifted x, before the alignment below moves it to the left edge.
  RasterCanvas::OutputText(x, y, text, font, color, escapement);
  if (escapement != 0) return;  // rotated text stays a recorded run
  const int width = fonts_.TextWidth(font, text);
  if (align_ == ui::TextAlign::Center) x -= width / 2;
  else if (align_ == ui::TextAlign::Right) x -= width;
  const ui::TColor ink = ui::ColorToRGB(color);
  fonts_.Draw(font, x, y, text, [&](int px, int py, int coverage) {
    // Glyphs may reach past the canvas edges; those pixels are dropped before Pixel reads them.
    if (px < 0 || py < 0 || px >= Width() || py >= Height()) return;
    const ui::TColor under = Pixels().Pixel(px, py);
    // Blends one colour channel, with 127 added to round. Coverage 255 gives the ink exactly;
    // black ink at coverage 128 over 255 gives 127.
    auto mix = [&](int shift) {
      int a = static_cast<int>((ink >> shift) & 0xFF), b = static_cast<int>((under >> shift) & 0xFF);
      return static_cast<uint8_t>((a * coverage + b * (255 - coverage) + 127) / 255);
    };
    FillRect({px, py, px + 1, py + 1}, ui::RGBColor(mix(0), mix(8), mix(16)));
  });
}

// The text does not matter: the result is the cell height, which for a positive font height is
// that height itself.
int FreeTypeCanvas::TextHeight(std::string_view, const ui::TFont& font) {
  const auto m = fonts_.Measure(font);
  return m.ascent + m.descent;
}

int FreeTypeMeasurer::TextHeight(const ui::TFont& font) const {
  const auto m = fonts_.Measure(font);
  return m.ascent + m.descent;
}

int FreeTypeMeasurer::TextWidth(const ui::TFont& font, std::string_view text) const {
  return fonts_.TextWidth(font, text);
}

}  // namespace trevosa::tool
