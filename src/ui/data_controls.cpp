/*
 * Holds the setters and the property dumps of the data-showing controls, and the browse flow of
 * the directory edit. A setter stores its value, lets the control re-derive what depends on it (a
 * clamped position, an auto-sized image) and ends in Changed. The Describe methods append name and
 * value pairs to the caller's list without altering the control. Browse takes its picker, dialogs
 * and file system as arguments and keeps nothing but the resulting text.
 */
#include "ui/data_controls.h"

#include <algorithm>

#include "platform/dialogs.h"
#include "platform/file_system.h"

namespace trevosa::ui {

void TMemo::Describe(PropertyList& out) const {
  out.emplace_back("lines", std::to_string(lines_.Count()));
  int i = 0;
  for (const auto& line : lines_) out.emplace_back("line" + std::to_string(i++), Quoted(line.text));
}

void TProgressBar::SetRange(int min, int max) {
  min_ = min;
  // A maximum below the minimum collapses to it, because std::clamp needs ordered bounds:
  // SetRange(10, 5) gives 10..10 and moves the position to 10. SetPosition then refits the old
  // position and reports the change.
  max_ = std::max(min, max);
  SetPosition(position_);
}

void TProgressBar::SetPosition(int position) {
  position_ = std::clamp(position, min_, max_);
  Changed();
}

void TProgressBar::Describe(PropertyList& out) const {
  out.emplace_back("position", std::to_string(position_) + " of " + std::to_string(min_) + ".." +
                                   std::to_string(max_));
}

void TImage::SetPicture(const TPicture& picture) {
  picture_ = picture;
  AdjustSize();
  Changed();
}

void TImage::SetAutoSize(bool v) {
  auto_size_ = v;
  AdjustSize();
  Changed();
}

void TImage::SetStretch(bool v) {
  stretch_ = v;
  Changed();
}

void TImage::SetTransparent(bool v) {
  transparent_ = v;
  Changed();
}

void TImage::SetAnimate(bool v) {
  animate_ = v;
  Changed();
}

void TImage::AdjustSize() {
  // An empty picture or an aligned control keeps its bounds, and switching auto-size off keeps the
  // last size.
  if (auto_size_ && !picture_.Empty() && Align() == TAlign::alNone)
    SetBounds(Left(), Top(), picture_.Width(), picture_.Height());
}

void TImage::Describe(PropertyList& out) const {
  static const char* const kKinds[] = {"none", "bitmap", "gif"};
  // The names are indexed by the picture kind, so their order must follow that enum.
  String picture = kKinds[static_cast<int>(picture_.Kind())];
  if (!picture_.Empty())
    picture += " " + std::to_string(picture_.Width()) + "x" + std::to_string(picture_.Height());
  out.emplace_back("picture", picture);
  if (animate_) out.emplace_back("animate", "1");
}

// The returned reference points into the vector, so a later AddItem or ClearItems can invalidate
// it.
TListItem& TListView::AddItem(TListItem item) {
  items_.push_back(std::move(item));
  Changed();
  return items_.back();
}

void TListView::ClearItems() {
  items_.clear();
  Changed();
}

void TListView::SetCheckboxes(bool v) {
  checkboxes_ = v;
  Changed();
}

void TListView::SetChecked(int index, bool checked) {
  // Item uses at(), so a bad index, negative ones included, throws before anything changes.
  Item(index).checked = checked;
  Changed();
}

void TListView::Describe(PropertyList& out) const {
  String columns;
  for (const auto& c : columns_) columns += (columns.empty() ? "" : ", ") + Quoted(c.caption) + ":" + std::to_string(c.width);
  out.emplace_back("columns", columns);
  out.emplace_back("checkboxes", BoolText(checkboxes_));
  int i = 0;
  for (const auto& item : items_) {
    String row = String(item.checked ? "[x] " : "[ ] ") + Quoted(item.caption) + " icon=" +
                 std::to_string(item.image_index);
    for (const auto& sub : item.sub_items) row += " | " + Quoted(sub);
    out.emplace_back("row" + std::to_string(i++), row);
  }
}

String CreateDirectoryPrompt(const String& dir) {
  return "The " + dir + " directory does not exist. Create it?";
}

void TDirectoryEdit::Browse(DirectoryPicker& picker, Dialogs& dialogs, FileSystem& files) {
  std::optional<String> chosen = picker.PickDirectory(Text());
  if (!chosen || chosen->empty()) return;
  if (!files.DirectoryExists(*chosen)) {
    if (dialogs.MessageBox(CreateDirectoryPrompt(*chosen), "Confirm", MsgButtons::YesNo) != MsgResult::Yes)
      return;
    // Create each missing level from the root down.
    String path = ExcludeTrailingBackslash(*chosen);
    // Running to i == size makes the full path the last level. For C:\A\B the backslash after the
    // colon is skipped, then C:\A (i = 4) and C:\A\B (i = 6) are created if absent.
    for (size_t i = 0; i <= path.size(); ++i) {
      if (i == path.size() || (path[i] == '\\' && i > 0 && path[i - 1] != ':')) {
        String level = path.substr(0, i);
        if (!files.DirectoryExists(level)) files.CreateDirectory(level);
      }
    }
    // The calls above are not checked one by one; this test decides, and on failure the old text
    // stays.
    if (!files.DirectoryExists(path)) return;
  }
  SetText(*chosen);
}

}  // namespace trevosa::ui
