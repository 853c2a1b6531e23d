// What the user does to the windows, given to the model: clicks, typing, check marks, the
// keys of dialogs (Enter, Esc, Tab) and the timers that fire.
#include "ui/win32/realised.h"

#include <commctrl.h>

#include <algorithm>

#include "platform/services.h"
#include "ui/buttons.h"
#include "ui/win32/directory_dialog.h"

namespace trevosa::ui::win32 {

// Takes what the windows report and hands it to the model. OnCommand and OnNotify look up the
// sending window's node and act on its control; Enter and Esc lead to PressDefault, Tab to
// FocusNext. Changes go back to the windows through Apply, which sets syncing_ while it writes, so
// that both handlers drop the echoes. The walks over the control tree push children in reverse, so
// that they come off the stack in the model's order.
void Win32View::OnCommand(WPARAM wparam, LPARAM lparam) {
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
  if (!target || syncing_) return;
  TControl& c = *target->control;
  switch (target->kind) {
    case Kind::Button:
      if (code == BN_CLICKED && Usable(c)) static_cast<TButton&>(c).Click();
      break;
    case Kind::CheckBox:
      if (code == BN_CLICKED && Usable(c)) {
        auto& box = static_cast<TCheckBox&>(c);
        // A BS_CHECKBOX button does not change its own mark: the model flips first, and ApplyKind
        // then sends BM_SETCHECK.
        box.SetChecked(!box.Checked());
      }
      break;
    case Kind::Radio:
      if (code == BN_CLICKED && Usable(c)) static_cast<TRadioButton&>(c).SetChecked(true);
      break;
    case Kind::DirEdit:
      // The text field and the browse button share one node, so the sending window tells them
      // apart.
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
  // Selection and focus changes arrive here too; only a changed state image is a check mark. Going
  // from 0x1000 to 0x2000 differs within the mask, and 0x2000 >> 12 is 2, which means checked.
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
      // Returns straight after the click, so the walk does not go on over a tree that the handler
      // may have changed.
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
      // The text field comes before its browse button in the tab order.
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
  // A field's text is selected for typing over; a memo (the licence) shows its start unmarked.
  if (::SendMessageA(w, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) {
    const bool memo = ::GetWindowLongA(w, GWL_STYLE) & ES_MULTILINE;
    ::SendMessageA(w, EM_SETSEL, 0, memo ? 0 : -1);
  }
}

void Win32View::FocusNext(bool forward) {
  const std::vector<HWND> stops = TabStops();
  if (stops.empty()) return;
  auto at = std::find(stops.begin(), stops.end(), ::GetFocus());
  // The focus may be on a window that is no stop; Tab then starts afresh, whatever its direction.
  if (at == stops.end()) {
    FocusFirst();
    return;
  }
  const size_t i = static_cast<size_t>(at - stops.begin()), n = stops.size();
  // Wraps at both ends. With three stops, going back from 0 gives (0 + 3 - 1) % 3 = 2; adding n
  // first keeps the unsigned index from passing below zero.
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
      // Forgetting the start makes a timer that is enabled again wait its full interval.
      timer_starts_.erase(t);
      continue;
    }
    auto [at, fresh] = timer_starts_.emplace(t, now);
    // A timer seen for the first time only gets its start noted. The unsigned difference stays
    // right when the tick count wraps: 0x10 - 0xFFFFFFF0 is 32 ms.
    if (!fresh && now - at->second >= static_cast<DWORD>(std::max(t->Interval(), 0))) {
      at->second = now;
      due.push_back(t);
    }
  }
  // A handler may run a modal loop of its own; this timer does not fire again meanwhile.
  for (TTimer* t : due) t->Fire();
  firing_timers_ = false;
}

}  // namespace trevosa::ui::win32
