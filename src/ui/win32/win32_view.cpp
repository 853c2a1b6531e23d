// The gradient panel names hit-test values that <windows.h> defines as macros: it comes first.
#include "ui/grad_pan.h"
#include "ui/win32/win32_view.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "ui/buttons.h"
#include "ui/data_controls.h"
#include "ui/gif_decoder.h"
#include "ui/label.h"
#include "ui/panels.h"
#include "ui/win32/control_painter.h"
#include "ui/win32/directory_dialog.h"
#include "ui/win32/gdi_canvas.h"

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

namespace {

const char kWindowClass[] = "TrevosaWindow";
constexpr UINT_PTR kTimerPoll = 1;
constexpr UINT kTimerPollMs = 25;
constexpr int kAnimationTimerBase = 0x1000;
constexpr int kBrowseWidth = 21;

Kind KindOf(const TControl& c) {
  if (dynamic_cast<const TForm*>(&c)) return Kind::Form;
  if (dynamic_cast<const TButton*>(&c)) return Kind::Button;
  if (dynamic_cast<const TCheckBox*>(&c)) return Kind::CheckBox;
  if (dynamic_cast<const TRadioButton*>(&c)) return Kind::Radio;
  if (dynamic_cast<const TMemo*>(&c)) return Kind::Memo;
  if (dynamic_cast<const TListView*>(&c)) return Kind::ListView;
  if (dynamic_cast<const TProgressBar*>(&c)) return Kind::Progress;
  if (dynamic_cast<const TDirectoryEdit*>(&c)) return Kind::DirEdit;
  if (dynamic_cast<const TLabel*>(&c)) return Kind::Label;
  if (dynamic_cast<const TImage*>(&c)) return Kind::Image;
  return Kind::Container;
}

bool Graphic(Kind k) { return k == Kind::Label || k == Kind::Image; }

// Enabled with every parent enabled, and showing.
bool Usable(const TControl& c) {
  if (!c.Showing()) return false;
  for (const TControl* p = &c; p; p = p->Parent())
    if (!p->Enabled()) return false;
  return true;
}

TRect BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}; }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* node = reinterpret_cast<Realised*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  if (node && node->hwnd == hwnd) return node->view->Handle(*node, message, wparam, lparam);
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = WindowProc;
  wc.hInstance = ::GetModuleHandleA(nullptr);
  wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hIcon = ::LoadIconA(wc.hInstance, MAKEINTRESOURCEA(1));
  wc.lpszClassName = kWindowClass;
  ::RegisterClassExA(&wc);
  registered = true;
}

String WindowText(HWND hwnd) {
  int n = ::GetWindowTextLengthA(hwnd);
  String text(static_cast<size_t>(n) + 1, '\0');
  n = ::GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

String MemoText(const TMemo& memo) {
  String text;
  bool first = true;
  for (const auto& line : memo.Lines()) {
    if (!first) text += "\r\n";
    text += line.text;
    first = false;
  }
  return text;
}

// Draws a bitmap at (x, y) scaled to w x h; transparent pictures leave out the pixels of the
// colour of their bottom-left pixel, as the toolkit's transparent images do.
void DrawBitmap(HDC dc, int x, int y, int w, int h, const TBitmap& bitmap, bool transparent) {
  if (bitmap.Empty() || w <= 0 || h <= 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = bitmap.Width();
  info.bmiHeader.biHeight = -bitmap.Height();
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP dib = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!dib) return;
  auto* p = static_cast<uint32_t*>(bits);
  for (int row = 0; row < bitmap.Height(); ++row)
    for (int col = 0; col < bitmap.Width(); ++col) {
      TColor c = bitmap.Pixel(col, row);
      p[static_cast<size_t>(row) * bitmap.Width() + col] = (RedOf(c) << 16) | (GreenOf(c) << 8) | BlueOf(c);
    }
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

// ---- creation -------------------------------------------------------------------------------

Win32View::Win32View(TForm& form, Services* services, HWND owner)
    : form_(form), services_(services), measurer_(fonts_) {
  RegisterWindowClass();
  form_.SetView(this);
  form_.SetTextMeasurer(&measurer_);
  Realised& root = Realise(form_, nullptr);
  if (owner) ::SetWindowLongPtrA(root.hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  tooltip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               root.hwnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  for (auto& [control, node] : nodes_) AddHint(*node);
  ::SetTimer(root.hwnd, kTimerPoll, kTimerPollMs, nullptr);
}

Win32View::~Win32View() {
  if (form_.View() == this) form_.SetView(nullptr);
  form_.SetTextMeasurer(nullptr);
  HWND root = Window();
  for (auto& [hwnd, node] : by_window_) ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  if (root) ::DestroyWindow(root);
  for (auto& [color, brush] : brushes_) ::DeleteObject(brush);
}

HWND Win32View::Window() const {
  auto found = nodes_.find(&form_);
  return found == nodes_.end() ? nullptr : found->second->hwnd;
}

HWND Win32View::WindowOf(const TControl& control) const {
  auto found = nodes_.find(&control);
  return found == nodes_.end() ? nullptr : found->second->hwnd;
}

Realised& Win32View::Realise(TControl& control, Realised* parent) {
  auto owned = std::make_unique<Realised>();
  Realised& node = *owned;
  nodes_[&control] = std::move(owned);
  node.view = this;
  node.control = &control;
  node.parent = parent;
  node.kind = KindOf(control);
  node.id = next_id_++;
  by_id_[node.id] = &node;
  HINSTANCE instance = ::GetModuleHandleA(nullptr);
  HWND parent_window = parent ? parent->hwnd : nullptr;
  const DWORD child = WS_CHILD | WS_CLIPSIBLINGS;
  const HMENU id = reinterpret_cast<HMENU>(static_cast<INT_PTR>(node.id));
  auto make = [&](DWORD ex_style, const char* cls, DWORD style, void* param = nullptr) {
    return ::CreateWindowExA(ex_style, cls, "", style, 0, 0, 0, 0, parent_window, param ? nullptr : id, instance,
                             param);
  };
  switch (node.kind) {
    case Kind::Form: {
      DWORD style = WS_POPUP | WS_CLIPCHILDREN;
      const TBorderStyle border = form_.BorderStyle();
      if (border == TBorderStyle::bsSizeable) style = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
      if (border == TBorderStyle::bsSingle || border == TBorderStyle::bsDialog) style |= WS_CAPTION;
      node.hwnd = ::CreateWindowExA(WS_EX_CONTROLPARENT, kWindowClass, control.Caption().c_str(), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, control.Width(), control.Height(), nullptr,
                                    nullptr, instance, &node);
      break;
    }
    case Kind::Container:
      node.hwnd = make(WS_EX_CONTROLPARENT, kWindowClass, child | WS_CLIPCHILDREN, &node);
      ::SetWindowLongPtrA(node.hwnd, GWLP_ID, node.id);
      break;
    case Kind::DirEdit:
      node.hwnd = make(WS_EX_CONTROLPARENT, kWindowClass, child | WS_CLIPCHILDREN, &node);
      ::SetWindowLongPtrA(node.hwnd, GWLP_ID, node.id);
      node.edit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                    0, 0, 0, 0, node.hwnd, nullptr, instance, nullptr);
      node.browse = ::CreateWindowExA(0, "BUTTON", "...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                      0, node.hwnd, nullptr, instance, nullptr);
      by_window_[node.edit] = &node;
      by_window_[node.browse] = &node;
      break;
    case Kind::Button: node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | BS_PUSHBUTTON); break;
    case Kind::CheckBox: node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | BS_CHECKBOX); break;
    case Kind::Radio: node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | BS_RADIOBUTTON); break;
    case Kind::Memo: {
      auto& memo = static_cast<TMemo&>(control);
      DWORD style = child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
      if (!memo.WordWrap()) style |= WS_HSCROLL | ES_AUTOHSCROLL;
      if (memo.ReadOnly()) style |= ES_READONLY;
      node.hwnd = make(WS_EX_CLIENTEDGE, "EDIT", style);
      break;
    }
    case Kind::ListView: {
      node.hwnd = make(WS_EX_CLIENTEDGE, WC_LISTVIEWA,
                       child | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS);
      auto& list = static_cast<TListView&>(control);
      int index = 0;
      for (const TListColumn& column : list.Columns()) {
        LVCOLUMNA col{};
        col.mask = LVCF_TEXT | LVCF_WIDTH;
        col.cx = column.width;
        col.pszText = const_cast<char*>(column.caption.c_str());
        ::SendMessageA(node.hwnd, LVM_INSERTCOLUMNA, index++, reinterpret_cast<LPARAM>(&col));
      }
      if (list.UsesSystemSmallIcons()) {
        // The shared list of the shell: the list view must not destroy it (LVS_SHAREIMAGELISTS).
        char windows[MAX_PATH] = {};
        ::GetWindowsDirectoryA(windows, MAX_PATH);
        String root = String(windows).substr(0, 3);
        SHFILEINFOA info{};
        auto images = static_cast<DWORD_PTR>(
            ::SHGetFileInfoA(root.c_str(), 0, &info, sizeof info, SHGFI_SYSICONINDEX | SHGFI_SMALLICON));
        ::SendMessageA(node.hwnd, LVM_SETIMAGELIST, LVSIL_SMALL, static_cast<LPARAM>(images));
      }
      break;
    }
    case Kind::Progress: node.hwnd = make(0, PROGRESS_CLASSA, child); break;
    case Kind::Label:
    case Kind::Image: break;
  }
  if (node.hwnd) by_window_[node.hwnd] = &node;
  for (auto& c : control.Children()) Realise(*c, &node);
  // Later siblings lie above earlier ones, as the toolkit stacks them.
  for (auto& c : control.Children())
    if (HWND w = WindowOf(*c)) ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Apply(node);
  return node;
}

void Win32View::AddHint(Realised& node) {
  if (!tooltip_ || node.control->Hint().empty()) return;
  HWND target = node.browse ? node.browse : node.hwnd;
  if (!target) return;
  TTTOOLINFOA tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = ::GetParent(target);
  tool.uId = reinterpret_cast<UINT_PTR>(target);
  tool.lpszText = const_cast<char*>(node.control->Hint().c_str());
  ::SendMessageA(tooltip_, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// ---- model to windows -----------------------------------------------------------------------

void Win32View::ControlChanged(TControl& control) {
  auto found = nodes_.find(&control);
  if (found != nodes_.end()) {
    Apply(*found->second);
    return;
  }
  // A control added after the view was made shows once it changes.
  TControl* parent = control.Parent();
  auto parent_node = parent ? nodes_.find(parent) : nodes_.end();
  if (parent_node != nodes_.end() && parent_node->second->hwnd) {
    Realised& node = Realise(control, parent_node->second.get());
    AddHint(node);
    if (node.hwnd) ::SetWindowPos(node.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32View::Apply(Realised& node) {
  TControl& c = *node.control;
  const TRect bounds = BoundsOf(c);
  const bool visible = c.Visible();
  if (node.kind == Kind::Form) {
    const String& text = task_bar_text_.empty() ? c.Caption() : task_bar_text_;
    if (node.caption != text) ::SetWindowTextA(node.hwnd, text.c_str());
    node.caption = text;
    if (form_.Closed()) ::PostMessageA(node.hwnd, WM_NULL, 0, 0);  // wakes the loop that waits for it
    if (::IsWindowVisible(node.hwnd) && form_.WindowState() != shown_state_) ApplyWindowState();
    ::InvalidateRect(node.hwnd, nullptr, FALSE);
    return;
  }
  if (Graphic(node.kind)) {
    HWND parent = node.parent->hwnd;
    if (node.visible) {
      RECT old{node.bounds.left, node.bounds.top, node.bounds.right, node.bounds.bottom};
      ::InvalidateRect(parent, &old, FALSE);
    }
    if (visible) {
      RECT now{bounds.left, bounds.top, bounds.right, bounds.bottom};
      ::InvalidateRect(parent, &now, FALSE);
    }
    node.bounds = bounds;
    node.visible = visible;
    if (node.kind == Kind::Image) SyncImage(node);
    return;
  }
  syncing_ = true;
  if (bounds != node.bounds) {
    ::MoveWindow(node.hwnd, bounds.left, bounds.top, bounds.Width(), bounds.Height(), TRUE);
    if (node.kind == Kind::DirEdit) {
      const int w = bounds.Width(), h = bounds.Height();
      ::MoveWindow(node.edit, 0, 0, std::max(0, w - kBrowseWidth - 2), h, TRUE);
      ::MoveWindow(node.browse, std::max(0, w - kBrowseWidth), 0, kBrowseWidth, h, TRUE);
    }
    node.bounds = bounds;
  }
  if (c.Enabled() != node.enabled) {
    ::EnableWindow(node.hwnd, c.Enabled());
    node.enabled = c.Enabled();
  }
  HFONT font = fonts_.Get(c.Font());
  if (font != node.font) {
    for (HWND w : {node.hwnd, node.edit, node.browse})
      if (w) ::SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    node.font = font;
  }
  ApplyKind(node);
  if (visible != node.visible) {
    HWND focus = ::GetFocus();
    const bool had_focus = !visible && focus && (focus == node.hwnd || ::IsChild(node.hwnd, focus));
    ::ShowWindow(node.hwnd, visible ? SW_SHOWNA : SW_HIDE);
    node.visible = visible;
    if (had_focus) FocusFirst();
  }
  if (node.kind == Kind::Container) ::InvalidateRect(node.hwnd, nullptr, FALSE);
  syncing_ = false;
}

void Win32View::ApplyKind(Realised& node) {
  TControl& c = *node.control;
  switch (node.kind) {
    case Kind::Button: {
      auto& button = static_cast<TButton&>(c);
      if (node.caption != c.Caption()) ::SetWindowTextA(node.hwnd, c.Caption().c_str());
      if (button.Default() != node.is_default || node.caption.empty())
        ::SendMessageA(node.hwnd, BM_SETSTYLE, button.Default() ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
      node.is_default = button.Default();
      node.caption = c.Caption();
      break;
    }
    case Kind::CheckBox:
    case Kind::Radio: {
      const bool checked = node.kind == Kind::CheckBox ? static_cast<TCheckBox&>(c).Checked()
                                                       : static_cast<TRadioButton&>(c).Checked();
      if (node.caption != c.Caption()) ::SetWindowTextA(node.hwnd, c.Caption().c_str());
      node.caption = c.Caption();
      ::SendMessageA(node.hwnd, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
      node.checked = checked;
      break;
    }
    case Kind::Memo: {
      String text = MemoText(static_cast<TMemo&>(c));
      if (text != node.memo_text) ::SetWindowTextA(node.hwnd, text.c_str());
      node.memo_text = std::move(text);
      break;
    }
    case Kind::DirEdit:
      if (WindowText(node.edit) != c.Caption()) ::SetWindowTextA(node.edit, c.Caption().c_str());
      break;
    case Kind::Progress: {
      auto& bar = static_cast<TProgressBar&>(c);
      if (bar.Min() != node.progress_min || bar.Max() != node.progress_max)
        ::SendMessageA(node.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(bar.Min()), bar.Max());
      if (bar.Position() != node.progress_position) ::SendMessageA(node.hwnd, PBM_SETPOS, bar.Position(), 0);
      node.progress_min = bar.Min(), node.progress_max = bar.Max(), node.progress_position = bar.Position();
      break;
    }
    case Kind::ListView: SyncListView(node); break;
    case Kind::Container:
      node.caption = c.Caption();
      break;
    default: break;
  }
}

void Win32View::SyncListView(Realised& node) {
  auto& list = static_cast<TListView&>(*node.control);
  HWND lv = node.hwnd;
  DWORD ex = LVS_EX_INFOTIP;
  if (list.RowSelect()) ex |= LVS_EX_FULLROWSELECT;
  if (list.Checkboxes()) ex |= LVS_EX_CHECKBOXES;
  const bool checkboxes_changed = list.Checkboxes() != node.row_checkboxes;
  ::SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, ~DWORD{0}, ex);
  node.row_checkboxes = list.Checkboxes();
  const auto same_row = [](const TListItem& a, const TListItem& b) {
    return a.caption == b.caption && a.image_index == b.image_index && a.sub_items == b.sub_items;
  };
  const auto& items = list.Items();
  const bool rows_changed = items.size() != node.rows.size() ||
                            !std::equal(items.begin(), items.end(), node.rows.begin(), same_row);
  if (rows_changed) {
    ::SendMessageA(lv, LVM_DELETEALLITEMS, 0, 0);
    int index = 0;
    for (const TListItem& item : items) {
      LVITEMA row{};
      row.mask = LVIF_TEXT | LVIF_IMAGE;
      row.iItem = index;
      row.pszText = const_cast<char*>(item.caption.c_str());
      row.iImage = item.image_index;
      ::SendMessageA(lv, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&row));
      int column = 1;
      for (const String& sub : item.sub_items) {
        LVITEMA cell{};
        cell.iSubItem = column++;
        cell.pszText = const_cast<char*>(sub.c_str());
        ::SendMessageA(lv, LVM_SETITEMTEXTA, index, reinterpret_cast<LPARAM>(&cell));
      }
      ++index;
    }
  }
  if (list.Checkboxes()) {
    for (int i = 0; i < list.Count(); ++i) {
      const UINT want = INDEXTOSTATEIMAGEMASK(list.Items()[static_cast<size_t>(i)].checked ? 2 : 1);
      const UINT have = static_cast<UINT>(::SendMessageA(lv, LVM_GETITEMSTATE, i, LVIS_STATEIMAGEMASK));
      if (rows_changed || checkboxes_changed || have != want) {
        LVITEMA state{};
        state.stateMask = LVIS_STATEIMAGEMASK;
        state.state = want;
        ::SendMessageA(lv, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
      }
    }
  }
  node.rows = items;
}

void Win32View::SyncImage(Realised& node) {
  auto& image = static_cast<TImage&>(*node.control);
  const TPicture& picture = image.Picture();
  if (picture.Kind() != PictureKind::pkGif) {
    node.gif.reset();
    node.gif_bytes.clear();
  } else if (picture.FileBytes() != node.gif_bytes) {
    node.gif_bytes = picture.FileBytes();
    node.frame = 0;
    try {
      TColor background = node.parent ? ColorToRGB(node.parent->control->Color()) : clBtnFace;
      node.gif = std::make_unique<GifAnimation>(DecodeGif(node.gif_bytes, background));
    } catch (const EInvalidGraphic&) {
      node.gif.reset();  // a logo that cannot be decoded is not shown
    }
  }
  const bool animate = node.gif && node.gif->frames.size() > 1 && image.Animate() && image.Showing();
  HWND timer_window = node.parent->hwnd;
  if (animate && !node.animating)
    ::SetTimer(timer_window, kAnimationTimerBase + node.id, static_cast<UINT>(node.gif->frames[node.frame].delay_ms), nullptr);
  if (!animate && node.animating) ::KillTimer(timer_window, kAnimationTimerBase + node.id);
  node.animating = animate;
}

void Win32View::AdvanceAnimation(int id) {
  auto found = by_id_.find(id);
  if (found == by_id_.end() || !found->second->gif) return;
  Realised& node = *found->second;
  node.frame = (node.frame + 1) % node.gif->frames.size();
  ::SetTimer(node.parent->hwnd, kAnimationTimerBase + node.id, static_cast<UINT>(node.gif->frames[node.frame].delay_ms),
             nullptr);
  RECT r{node.bounds.left, node.bounds.top, node.bounds.right, node.bounds.bottom};
  ::InvalidateRect(node.parent->hwnd, &r, FALSE);
}

// ---- painting -------------------------------------------------------------------------------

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

// ---- windows to model -----------------------------------------------------------------------

void Win32View::OnCommand(Realised& node, WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam), code = HIWORD(wparam);
  HWND from = reinterpret_cast<HWND>(lparam);
  if (!from && (id == IDOK || id == IDCANCEL)) {  // Enter and Esc, from the dialog keys
    PressDefault(id == IDCANCEL);
    return;
  }
  Realised* target = nullptr;
  if (from) {
    auto found = by_window_.find(from);
    if (found != by_window_.end()) target = found->second;
  } else {
    auto found = by_id_.find(id);
    if (found != by_id_.end()) target = found->second;
  }
  (void)node;
  if (!target || syncing_) return;
  TControl& c = *target->control;
  switch (target->kind) {
    case Kind::Button:
      if (code == BN_CLICKED && Usable(c)) static_cast<TButton&>(c).Click();
      break;
    case Kind::CheckBox:
      if (code == BN_CLICKED && Usable(c)) {
        auto& box = static_cast<TCheckBox&>(c);
        box.SetChecked(!box.Checked());
      }
      break;
    case Kind::Radio:
      if (code == BN_CLICKED && Usable(c)) static_cast<TRadioButton&>(c).SetChecked(true);
      break;
    case Kind::DirEdit:
      if (from == target->edit && code == EN_CHANGE) {
        c.SetCaption(WindowText(target->edit));
      } else if (from == target->browse && code == BN_CLICKED && services_ && Usable(c)) {
        ShellDirectoryPicker picker(Window());
        static_cast<TDirectoryEdit&>(c).Browse(picker, services_->dialogs, services_->files);
      }
      break;
    default: break;
  }
}

LRESULT Win32View::OnNotify(const NMHDR& header) {
  auto found = by_window_.find(header.hwndFrom);
  if (found == by_window_.end() || found->second->kind != Kind::ListView || syncing_) return 0;
  if (header.code != LVN_ITEMCHANGED) return 0;
  const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
  if (!(change.uChanged & LVIF_STATE) || ((change.uNewState ^ change.uOldState) & LVIS_STATEIMAGEMASK) == 0) return 0;
  auto& list = static_cast<TListView&>(*found->second->control);
  const int row = change.iItem;
  if (!list.Checkboxes() || row < 0 || row >= list.Count()) return 0;
  const bool checked = ((change.uNewState & LVIS_STATEIMAGEMASK) >> 12) == 2;
  if (list.Items()[static_cast<size_t>(row)].checked != checked) list.SetChecked(row, checked);
  return 0;
}

bool Win32View::PressDefault(bool cancel) {
  std::vector<TControl*> stack{&form_};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    auto* button = dynamic_cast<TButton*>(c);
    if (button && (cancel ? button->Cancel() : button->Default()) && Usable(*button)) {
      button->Click();
      return true;
    }
    for (auto it = c->Children().rbegin(); it != c->Children().rend(); ++it) stack.push_back(it->get());
  }
  return false;
}

std::vector<HWND> Win32View::TabStops() {
  std::vector<HWND> stops;
  std::vector<TControl*> stack{&form_};
  while (!stack.empty()) {
    TControl* c = stack.back();
    stack.pop_back();
    auto found = nodes_.find(c);
    if (found != nodes_.end()) {
      Realised& n = *found->second;
      for (HWND w : {n.hwnd, n.edit, n.browse})
        if (w && w != Window() && (::GetWindowLongA(w, GWL_STYLE) & WS_TABSTOP) && ::IsWindowVisible(w) &&
            ::IsWindowEnabled(w))
          stops.push_back(w);
    }
    for (auto it = c->Children().rbegin(); it != c->Children().rend(); ++it) stack.push_back(it->get());
  }
  return stops;
}

void Win32View::Focus(HWND w) {
  ::SetFocus(w);
  if (::SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessageA(w, EM_SETSEL, 0, -1);
}

void Win32View::FocusNext(bool forward) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), ::GetFocus());
  if (at == stops.end()) {
    FocusFirst();
    return;
  }
  const size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
  Focus(stops[forward ? (i + 1) % n : (i + n - 1) % n]);
}

// The default button when one shows (Enter then goes on); otherwise the first control that
// is not a push button, so that a key pressed without looking never cancels by accident.
void Win32View::FocusFirst() {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  for (HWND w : stops)
    if (::SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) return Focus(w);
  for (HWND w : stops)
    if (!(::SendMessageA(w, WM_GETDLGCODE, 0, 0) & (DLGC_UNDEFPUSHBUTTON | DLGC_DEFPUSHBUTTON))) return Focus(w);
  Focus(stops.front());
}

void Win32View::FireDueTimers() {
  if (firing_timers_) return;
  firing_timers_ = true;
  const DWORD now = ::GetTickCount();
  std::vector<TTimer*> due;
  for (auto& timer : form_.Timers()) {
    TTimer* t = timer.get();
    if (!t->Enabled()) {
      timer_starts_.erase(t);
      continue;
    }
    auto [at, fresh] = timer_starts_.emplace(t, now);
    if (!fresh && now - at->second >= static_cast<DWORD>(std::max(t->Interval(), 0))) {
      at->second = now;
      due.push_back(t);
    }
  }
  // A handler may run a modal loop of its own; this timer does not fire again meanwhile.
  for (TTimer* t : due) t->Fire();
  firing_timers_ = false;
}

void Win32View::ProcessMessages() { PumpPendingMessages(); }

void Win32View::Repaint(TForm&) {
  if (HWND w = Window()) ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32View::SetTaskBarText(const String& text) {
  task_bar_text_ = text;
  auto found = nodes_.find(&form_);
  if (found != nodes_.end()) Apply(*found->second);
}

void Win32View::ApplyWindowState() {
  HWND w = Window();
  shown_state_ = form_.WindowState();
  const bool framed = ::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION;
  switch (shown_state_) {
    case TWindowState::wsMinimized: ::ShowWindow(w, SW_MINIMIZE); return;
    case TWindowState::wsNormal: ::ShowWindow(w, ::IsIconic(w) || ::IsZoomed(w) ? SW_RESTORE : SW_SHOW); return;
    case TWindowState::wsMaximized: break;
  }
  if (framed) {
    ::ShowWindow(w, SW_SHOWMAXIMIZED);
    return;
  }
  // A window without a frame fills the work area itself: no window manager has to take part.
  ::ShowWindow(w, ::IsIconic(w) ? SW_RESTORE : SW_SHOW);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  ::GetMonitorInfoA(::MonitorFromWindow(w, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& r = monitor.rcWork;
  ::SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

void Win32View::Show() {
  HWND w = Window();
  TForm& f = form_;
  if (f.WindowState() == TWindowState::wsNormal) {
    RECT r{0, 0, f.Width(), f.Height()};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(w, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(w, GWL_EXSTYLE)));
    const int ow = r.right - r.left, oh = r.bottom - r.top;
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    ::SetWindowPos(w, nullptr, (sw - ow) / 2, (sh - oh) / 2, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyWindowState();
  ::UpdateWindow(w);
  FocusFirst();
}

// ---- the window procedure -------------------------------------------------------------------

LRESULT Win32View::Handle(Realised& node, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = node.hwnd;
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(node); return 0;
    case WM_COMMAND: OnCommand(node, wparam, lparam); return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: return OnControlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_TIMER:
      if (wparam == kTimerPoll)
        FireDueTimers();
      else if (wparam >= kAnimationTimerBase)
        AdvanceAnimation(static_cast<int>(wparam - kAnimationTimerBase));
      return 0;
    default: break;
  }
  if (node.kind == Kind::Form) {
    switch (message) {
      case WM_SIZE:
        if (wparam != SIZE_MINIMIZED) form_.SetClientSize(LOWORD(lparam), HIWORD(lparam));
        return 0;
      case WM_CLOSE: form_.Close(); return 0;
      case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
          last_focus_ = ::GetFocus();
        } else if (last_focus_ && ::IsWindow(last_focus_) && ::IsChild(hwnd, last_focus_)) {
          ::SetFocus(last_focus_);
          return 0;
        }
        break;
      default: break;
    }
  }
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

// ---- the message pump -----------------------------------------------------------------------

void DispatchWithDialogKeys(MSG& message) {
  HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  char cls[32] = {};
  if (root) ::GetClassNameA(root, cls, sizeof cls);
  if (root && String(cls) == kWindowClass) {
    auto* node = reinterpret_cast<Realised*>(::GetWindowLongPtrA(root, GWLP_USERDATA));
    // Tab follows the model's order of controls; Enter, Esc and mnemonics are the dialog manager's.
    if (node && message.message == WM_KEYDOWN && message.wParam == VK_TAB &&
        !(::GetKeyState(VK_CONTROL) & 0x8000)) {
      node->view->FocusNext(!(::GetKeyState(VK_SHIFT) & 0x8000));
      return;
    }
    if (::IsDialogMessageA(root, &message)) return;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageA(&message);
}

void PumpPendingMessages() {
  MSG message;
  while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(message.wParam));  // the outer loop ends on it
      return;
    }
    DispatchWithDialogKeys(message);
  }
}

}  // namespace trevosa::ui::win32
