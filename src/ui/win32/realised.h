// What the native view keeps for each control it realised, shared by the view's files.
#pragma once

#include <memory>
#include <vector>

#include "ui/data_controls.h"
#include "ui/gif_decoder.h"
#include "ui/win32/win32_view.h"

namespace trevosa::ui::win32 {

enum class Kind { Form, Container, Button, CheckBox, Radio, Memo, ListView, Progress, DirEdit, Label, Image };

struct Realised {
  Win32View* view = nullptr;
  TControl* control = nullptr;
  Realised* parent = nullptr;
  Kind kind = Kind::Container;
  HWND hwnd = nullptr;    // null for labels and pictures
  HWND edit = nullptr;    // the directory edit's text field
  HWND browse = nullptr;  // and its browse button
  int id = 0;
  // What was last applied to the window.
  TRect bounds{};
  bool visible = false, enabled = true, is_default = false;
  String caption;
  HFONT font = nullptr;
  String memo_text;
  int progress_min = 0, progress_max = -1, progress_position = -1;
  bool checked = false;
  // List view rows as last shown.
  std::vector<TListItem> rows;
  bool row_checkboxes = false;
  // A GIF picture's decoded frames and the one showing.
  String gif_bytes;
  std::unique_ptr<GifAnimation> gif;
  size_t frame = 0;
  bool animating = false;
};

// The class of every window the view paints itself.
inline constexpr char kWindowClass[] = "TrevosaWindow";

Kind KindOf(const TControl& c);
// Labels and pictures: painted by their parent, no window of their own.
inline bool Graphic(Kind k) { return k == Kind::Label || k == Kind::Image; }
// Enabled with every parent enabled, and showing.
bool Usable(const TControl& c);
String WindowText(HWND hwnd);

}  // namespace trevosa::ui::win32
