// The gradient panel names hit-test values that <windows.h> defines as macros: it comes first.
#include "ui/grad_pan.h"
#include "ui/win32/win32_view.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

#include "ui/buttons.h"
#include "ui/label.h"
#include "ui/panels.h"
#include "ui/win32/realised.h"

namespace trevosa::ui::win32 {

// Builds the native windows for a form's tree of controls and keeps them in step with it. Realise
// makes one node for each control it walks; nodes_ owns the nodes, while by_id_ and by_window_
// lead back to them from messages. A change in the model arrives at ControlChanged, and Apply
// compares the control with what the node says was last applied. In the other direction WindowProc
// finds the node in the window's user data and Handle passes the message on to painting, input or
// timers.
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
  // A control of no listed type still gets a window, which the view paints itself and which can
  // hold children.
  return Kind::Container;
}

bool Usable(const TControl& c) {
  if (!c.Showing()) return false;
  // The walk begins at the control itself. A button whose own Enabled is true is still refused
  // when a panel around it is disabled.
  for (const TControl* p = &c; p; p = p->Parent())
    if (!p->Enabled()) return false;
  return true;
}

String WindowText(HWND hwnd) {
  int n = ::GetWindowTextLengthA(hwnd);
  // One character more than the length, for the terminating null. A text of 3 characters is read
  // into 4 and then cut back to the 3 that were copied; a failed read gives an empty string.
  String text(static_cast<size_t>(n) + 1, '\0');
  n = ::GetWindowTextA(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(std::max(n, 0)));
  return text;
}

namespace {

// Timer ids share one number space per window: 1 is the poll, and an animation uses the base plus
// its node's id, so node 5 has timer 0x1005. Handle tells them apart by these ranges.
constexpr UINT_PTR kTimerPoll = 1;
// Model timers are checked at this pace, so one can fire about a poll later than its interval
// says.
constexpr UINT kTimerPollMs = 25;
constexpr int kAnimationTimerBase = 0x1000;
constexpr int kBrowseWidth = 21;

TRect BoundsOf(const TControl& c) { return {c.Left(), c.Top(), c.Left() + c.Width(), c.Top() + c.Height()}; }

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* node = reinterpret_cast<Realised*>(::GetWindowLongPtrA(hwnd, GWLP_USERDATA));
  // The user data is set during WM_NCCREATE, but node->hwnd only once CreateWindowExA has
  // returned. Messages sent in between fail this test and get the default handling, so Handle does
  // not see a node that is still being set up.
  if (node && node->hwnd == hwnd) return node->view->Handle(*node, message, wparam, lparam);
  return ::DefWindowProcA(hwnd, message, wparam, lparam);
}

void RegisterWindowClass() {
  static bool registered = false;
  if (registered) return;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  ::InitCommonControlsEx(&controls);
  // No background brush is set: Handle answers WM_ERASEBKGND itself and Paint fills the whole
  // client area.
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

String MemoText(const TMemo& memo) {
  String text;
  bool first = true;
  for (const auto& line : memo.Lines()) {
    // An edit control breaks lines at CR LF. The pair goes between lines and not after the last,
    // so the lines "a" and "b" give "a\r\nb".
    if (!first) text += "\r\n";
    text += line.text;
    first = false;
  }
  return text;
}

}  // namespace

// ---- creation -------------------------------------------------------------------------------

Win32View::Win32View(TForm& form, Services* services, HWND owner)
    : form_(form), services_(services), measurer_(fonts_) {
  // The class has to exist before Realise creates the form's window with it.
  RegisterWindowClass();
  form_.SetView(this);
  form_.SetTextMeasurer(&measurer_);
  Realised& root = Realise(form_, nullptr);
  // For a top-level window this sets the owner, not a parent: the form stays above the owner and
  // is hidden when the owner is minimized.
  if (owner) ::SetWindowLongPtrA(root.hwnd, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
  tooltip_ = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                               root.hwnd, nullptr, ::GetModuleHandleA(nullptr), nullptr);
  // The tooltip needs the form's window as its owner, so it is made after the tree and the hints
  // are added in a second pass. Controls realised later get theirs in ControlChanged.
  for (auto& [control, node] : nodes_) AddHint(*node);
  ::SetTimer(root.hwnd, kTimerPoll, kTimerPollMs, nullptr);
}

Win32View::~Win32View() {
  // Another view may have taken over the form by now; its registration must stay.
  if (form_.View() == this) form_.SetView(nullptr);
  form_.SetTextMeasurer(nullptr);
  HWND root = Window();
  // DestroyWindow sends messages while it runs. With the user data cleared, WindowProc gives them
  // the default handling instead of calling into a view that is being destroyed.
  for (auto& [hwnd, node] : by_window_) ::SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
  // This takes the child windows with it, and the tooltip, which the form's window owns. The
  // brushes go afterwards, when no window is left to paint with them.
  if (root) ::DestroyWindow(root);
  for (auto& [color, brush] : brushes_) ::DeleteObject(brush);
}

HWND Win32View::Window() const {
  auto found = nodes_.find(&form_);
  return found == nodes_.end() ? nullptr : found->second->hwnd;
}

HWND Win32View::WindowOf(const TControl& control) const {
  auto found = nodes_.find(&control);
  // Null for a control without a node as well as for labels and pictures. For a directory edit it
  // is the outer window, not the text field.
  return found == nodes_.end() ? nullptr : found->second->hwnd;
}

Realised& Win32View::Realise(TControl& control, Realised* parent) {
  auto owned = std::make_unique<Realised>();
  Realised& node = *owned;
  // Registered before any window is made. The node lives on the heap, so the plain pointers to it
  // in the other maps, in the user data and in its children stay valid when nodes_ grows.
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
  // Windows start with no size and hidden; Apply places and shows them at the end of Realise. The
  // view's own windows pass their node as the creation parameter and get their id just after
  // creation.
  auto make = [&](DWORD ex_style, const char* cls, DWORD style, void* param = nullptr) {
    return ::CreateWindowExA(ex_style, cls, "", style, 0, 0, 0, 0, parent_window, param ? nullptr : id, instance,
                             param);
  };
  switch (node.kind) {
    case Kind::Form: {
      // The fallback is a popup without a frame. Only the single and dialog borders add a caption
      // to it; ApplyWindowState later looks for that caption to decide how to maximize.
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
      // The field and the button are children of the outer window, so their commands go there.
      // They have no id of their own, and OnCommand finds them by window through the entries made
      // below.
      node.edit = ::CreateWindowExA(WS_EX_CLIENTEDGE, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
                                    0, 0, 0, 0, node.hwnd, nullptr, instance, nullptr);
      node.browse = ::CreateWindowExA(0, "BUTTON", "...", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0,
                                      0, node.hwnd, nullptr, instance, nullptr);
      by_window_[node.edit] = &node;
      by_window_[node.browse] = &node;
      break;
    case Kind::Button: {
      // Noted before the first Apply, so that ApplyKind does not set the same button style again.
      node.is_default = static_cast<TButton&>(control).Default();
      node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | (node.is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON));
      break;
    }
    case Kind::CheckBox: node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | BS_CHECKBOX); break;
    case Kind::Radio: node.hwnd = make(0, "BUTTON", child | WS_TABSTOP | BS_RADIOBUTTON); break;
    case Kind::Memo: {
      auto& memo = static_cast<TMemo&>(control);
      DWORD style = child | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
      // ES_AUTOHSCROLL is what stops an edit control from wrapping. The wrap and read-only styles
      // are chosen here, at creation; ApplyKind deals with the text alone.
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
      // Columns are inserted here, at creation; SyncListView fills in the rows and relies on the
      // columns being there.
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
        // Cuts a path such as C:\Windows down to C:\, a path that exists, which is enough to ask
        // the shell for its image list.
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
  // The children are created inside this node's window, so that window has to exist first.
  for (auto& c : control.Children()) Realise(*c, &node);
  // Later siblings lie above earlier ones, as the toolkit stacks them.
  for (auto& c : control.Children())
    if (HWND w = WindowOf(*c)) ::SetWindowPos(w, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Comes after the children, so that a container appears with its contents already in place.
  Apply(node);
  return node;
}

void Win32View::AddHint(Realised& node) {
  if (!tooltip_ || node.control->Hint().empty()) return;
  // The hint of a directory edit belongs to its browse button. Labels and pictures have no window
  // and so get no tooltip.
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
  // Without a realised parent there is nothing to create the window in. The control is then picked
  // up when its parent is realised, since Realise walks the children.
  if (parent_node != nodes_.end() && parent_node->second->hwnd) {
    Realised& node = Realise(control, parent_node->second.get());
    AddHint(node);
    // Realise stacks only the children of the control it is given, so the new control itself is
    // raised above its siblings here.
    if (node.hwnd) ::SetWindowPos(node.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void Win32View::Apply(Realised& node) {
  TControl& c = *node.control;
  const TRect bounds = BoundsOf(c);
  const bool visible = c.Visible();
  if (node.kind == Kind::Form) {
    // The task bar text, while it is not empty, replaces the form's caption in the window title.
    const String& text = task_bar_text_.empty() ? c.Caption() : task_bar_text_;
    if (node.caption != text) ::SetWindowTextA(node.hwnd, text.c_str());
    node.caption = text;
    if (form_.Closed()) ::PostMessageA(node.hwnd, WM_NULL, 0, 0);  // wakes the loop that waits for it
    // Before Show the window is not visible, and a change of state only stays in the model;
    // otherwise setting the state early would bring the form up.
    if (::IsWindowVisible(node.hwnd) && form_.WindowState() != shown_state_) ApplyWindowState();
    ::InvalidateRect(node.hwnd, nullptr, FALSE);
    return;
  }
  if (Graphic(node.kind)) {
    HWND parent = node.parent->hwnd;
    // The parent has to repaint both the old place and the new one, or a moved label would leave
    // its former picture behind. The node still holds the old bounds at this point.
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
  // Writing to a system control can make it notify its parent at once. Further calls that change
  // the window's contents belong between this line and the reset at the end.
  syncing_ = true;
  if (bounds != node.bounds) {
    ::MoveWindow(node.hwnd, bounds.left, bounds.top, bounds.Width(), bounds.Height(), TRUE);
    if (node.kind == Kind::DirEdit) {
      // At a width of 200 the field gets 200 - 21 - 2 = 177 pixels and the button starts at 179,
      // which leaves a gap of 2. The limits at zero serve controls narrower than that.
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
    // The outer window of a directory edit does not hand a font on, so its field and button are
    // told directly.
    for (HWND w : {node.hwnd, node.edit, node.browse})
      if (w) ::SendMessageA(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    node.font = font;
  }
  ApplyKind(node);
  if (visible != node.visible) {
    HWND focus = ::GetFocus();
    // Asked before hiding, while the focus is still where the user left it. IsChild covers a
    // hidden panel that holds the focused control. FocusFirst runs after the hiding, so that
    // TabStops leaves these windows out.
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
      if (button.Default() != node.is_default)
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
      // Setting the text would throw the reader back to the start, so an unchanged text is left
      // alone.
      if (text != node.memo_text) ::SetWindowTextA(node.hwnd, text.c_str());
      node.memo_text = std::move(text);
      break;
    }
    case Kind::DirEdit:
      // Compared with the window itself, because the user types there. Typed text reaches the
      // caption through OnCommand and matches when it comes back, so the field is not rewritten
      // and the caret stays put.
      if (WindowText(node.edit) != c.Caption()) ::SetWindowTextA(node.edit, c.Caption().c_str());
      break;
    case Kind::Progress: {
      auto& bar = static_cast<TProgressBar&>(c);
      // The node starts with a maximum and a position of -1, so a bar from 0 to 100 gets both
      // messages the first time. The range goes first, since the control limits a position to its
      // range.
      if (bar.Min() != node.progress_min || bar.Max() != node.progress_max)
        ::SendMessageA(node.hwnd, PBM_SETRANGE32, static_cast<WPARAM>(bar.Min()), bar.Max());
      if (bar.Position() != node.progress_position) ::SendMessageA(node.hwnd, PBM_SETPOS, bar.Position(), 0);
      node.progress_min = bar.Min(), node.progress_max = bar.Max(), node.progress_position = bar.Position();
      break;
    }
    case Kind::ListView: SyncListView(node); break;
    default: break;
  }
}

void Win32View::SyncListView(Realised& node) {
  auto& list = static_cast<TListView&>(*node.control);
  HWND lv = node.hwnd;
  DWORD ex = LVS_EX_INFOTIP;
  if (list.RowSelect()) ex |= LVS_EX_FULLROWSELECT;
  if (list.Checkboxes()) ex |= LVS_EX_CHECKBOXES;
  // Turning the check box style on gives the rows fresh, unchecked state images, so the marks have
  // to be sent again even if no row changed.
  const bool checkboxes_changed = list.Checkboxes() != node.row_checkboxes;
  ::SendMessageA(lv, LVM_SETEXTENDEDLISTVIEWSTYLE, ~DWORD{0}, ex);
  node.row_checkboxes = list.Checkboxes();
  // The check mark is left out on purpose: ticking a row must not rebuild the list, which would
  // lose the selection and the scroll position.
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
      // Column 0 is the row's caption, so the sub-items begin at 1.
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
      // State image 2 is checked and 1 is unchecked, as OnNotify reads them: 0x2000 and 0x1000 in
      // the item state.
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
    // Kept before decoding, so that a picture that fails is not decoded again on each Apply with
    // the same bytes.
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
  // A picture has no window of its own, so its timer runs on the parent's.
  HWND timer_window = node.parent->hwnd;
  if (animate && !node.animating)
    ::SetTimer(timer_window, kAnimationTimerBase + node.id, static_cast<UINT>(node.gif->frames[node.frame].delay_ms), nullptr);
  if (!animate && node.animating) ::KillTimer(timer_window, kAnimationTimerBase + node.id);
  // Records whether the timer is running. An Apply that changes nothing about the animation thus
  // leaves the current frame's delay alone.
  node.animating = animate;
}

void Win32View::AdvanceAnimation(int id) {
  auto found = by_id_.find(id);
  if (found == by_id_.end() || !found->second->gif) return;
  Realised& node = *found->second;
  // After the last frame the first follows: with 3 frames, (2 + 1) % 3 is 0. Setting the timer
  // again under the same id replaces it, which gives each frame its own delay.
  node.frame = (node.frame + 1) % node.gif->frames.size();
  ::SetTimer(node.parent->hwnd, kAnimationTimerBase + node.id, static_cast<UINT>(node.gif->frames[node.frame].delay_ms),
             nullptr);
  RECT r{node.bounds.left, node.bounds.top, node.bounds.right, node.bounds.bottom};
  ::InvalidateRect(node.parent->hwnd, &r, FALSE);
}

void Win32View::ProcessMessages() { PumpPendingMessages(); }

void Win32View::Repaint(TForm&) {
  // RDW_UPDATENOW paints before the call returns, so the form shows its new state even while the
  // program is busy and pumps no messages.
  if (HWND w = Window()) ::RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void Win32View::SetTaskBarText(const String& text) {
  task_bar_text_ = text;
  auto found = nodes_.find(&form_);
  if (found != nodes_.end()) Apply(*found->second);
}

void Win32View::ApplyWindowState() {
  HWND w = Window();
  // Stored before any ShowWindow call: that call can send WM_SIZE at once, and an Apply that
  // follows from it must find the state already handled.
  shown_state_ = form_.WindowState();
  const bool framed = ::GetWindowLongA(w, GWL_STYLE) & WS_CAPTION;
  switch (shown_state_) {
    case TWindowState::wsMinimized: ::ShowWindow(w, SW_MINIMIZE); return;
    // SW_RESTORE is kept for a minimized or maximized window; a window in its normal state is just
    // shown.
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
  // The work area leaves out the task bar: a 1920 x 1080 screen with a 40 pixel bar at the bottom
  // gives 1920 x 1040.
  const RECT& r = monitor.rcWork;
  ::SetWindowPos(w, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
}

void Win32View::Show() {
  HWND w = Window();
  TForm& f = form_;
  if (f.WindowState() == TWindowState::wsNormal) {
    // The model's size is that of the client area, so the frame is added around it before
    // centring. On a 1920 x 1080 screen an outer size of 640 x 480 lands at (640, 300).
    RECT r{0, 0, f.Width(), f.Height()};
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(w, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(w, GWL_EXSTYLE)));
    const int ow = r.right - r.left, oh = r.bottom - r.top;
    const int sw = ::GetSystemMetrics(SM_CXSCREEN), sh = ::GetSystemMetrics(SM_CYSCREEN);
    ::SetWindowPos(w, nullptr, (sw - ow) / 2, (sh - oh) / 2, ow, oh, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ApplyWindowState();
  ::UpdateWindow(w);
  // Has to follow the showing, since TabStops takes visible windows only.
  FocusFirst();
}

// ---- the window procedure -------------------------------------------------------------------

LRESULT Win32View::Handle(Realised& node, UINT message, WPARAM wparam, LPARAM lparam) {
  HWND hwnd = node.hwnd;
  switch (message) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(node); return 0;
    // A command goes to the parent of the control that sent it, so the node here is the parent's;
    // OnCommand looks up the sender itself.
    case WM_COMMAND: OnCommand(wparam, lparam); return 0;
    case WM_NOTIFY: return OnNotify(*reinterpret_cast<const NMHDR*>(lparam));
    // Read-only edit controls ask for their colours with this message too, which is why
    // OnControlColor has a case for memos.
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
        // A minimized window reports a client size of zero, which must not become the form's size.
        if (wparam != SIZE_MINIMIZED) form_.SetClientSize(LOWORD(lparam), HIWORD(lparam));
        return 0;
      // The default handling would destroy the window. The model decides instead, and the window
      // lives until the view is destroyed.
      case WM_CLOSE: form_.UserClose(); return 0;
      case WM_ACTIVATE:
        if (LOWORD(wparam) == WA_INACTIVE) {
          // Kept for the return: the default handling of activation would put the focus on the
          // form itself. The control may be gone by then, hence the checks before the focus is
          // given back.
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

}  // namespace trevosa::ui::win32
