// Controls that show data: memo, progress bar, picture, report list view, directory edit.
#pragma once

#include <optional>

#include "base/string_list.h"
#include "ui/control.h"
#include "ui/picture.h"

namespace trevosa {
class Dialogs;
class FileSystem;
}  // namespace trevosa

namespace trevosa::ui {

class TMemo : public TControl {
 public:
  explicit TMemo(String name) : TControl("TMemo", std::move(name)) {}
  // After changing Lines, call LinesChanged so the view shows them.
  TStringList& Lines() { return lines_; }
  const TStringList& Lines() const { return lines_; }
  void LinesChanged() { Changed(); }
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool v) {
    word_wrap_ = v;
    Changed();
  }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  void Describe(PropertyList& out) const override;

 private:
  TStringList lines_;
  bool word_wrap_ = true;
  bool read_only_ = false;
};

class TProgressBar : public TControl {
 public:
  explicit TProgressBar(String name) : TControl("TProgressBar", std::move(name)) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetRange(int min, int max);
  // Kept within Min and Max.
  void SetPosition(int position);
  void Describe(PropertyList& out) const override;

 private:
  int min_ = 0, max_ = 100, position_ = 0;
};

// A picture display. Auto-sized, it takes its picture's size; Stretch scales the picture
// to the control; Animate runs the frames of a GIF.
class TImage : public TControl {
 public:
  explicit TImage(String name) : TControl("TImage", std::move(name)) {}
  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }
  void SetPicture(const TPicture& picture);
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool v);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool v);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v);
  bool Animate() const { return animate_; }
  void SetAnimate(bool v);
  void Describe(PropertyList& out) const override;

 protected:
  void AdjustSize() override;

 private:
  TPicture picture_;
  bool auto_size_ = false, stretch_ = false, transparent_ = false, animate_ = false;
};

struct TListColumn {
  String caption;
  int width = 50;
};

struct TListItem {
  String caption;
  int image_index = -1;
  std::vector<String> sub_items;
  bool checked = false;
};

// A list view in report style: columns, and rows with a caption, an icon and sub-items.
// With Checkboxes on, each row shows a check mark the user toggles.
class TListView : public TControl {
 public:
  explicit TListView(String name) : TControl("TListView", std::move(name)) {}
  std::vector<TListColumn>& Columns() { return columns_; }
  const std::vector<TListItem>& Items() const { return items_; }
  TListItem& Item(int index) { return items_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem& AddItem(TListItem item);
  void ClearItems();
  bool Checkboxes() const { return checkboxes_; }
  void SetCheckboxes(bool v);
  void SetChecked(int index, bool checked);
  bool RowSelect() const { return row_select_; }
  void SetRowSelect(bool v) { row_select_ = v; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool v) { read_only_ = v; }
  // The small-icon list of the rows: the system's shared list when set.
  bool UsesSystemSmallIcons() const { return system_small_icons_; }
  void SetUsesSystemSmallIcons(bool v) { system_small_icons_ = v; }
  void Describe(PropertyList& out) const override;

 private:
  std::vector<TListColumn> columns_;
  std::vector<TListItem> items_;
  bool checkboxes_ = false, row_select_ = false, read_only_ = false, system_small_icons_ = false;
};

// Chooses a directory; the user may type a name that does not exist yet.
class DirectoryPicker {
 public:
  virtual ~DirectoryPicker() = default;
  virtual std::optional<String> PickDirectory(const String& initial) = 0;
};

// An edit holding a directory, with a browse button that opens a directory dialog.
class TDirectoryEdit : public TControl {
 public:
  explicit TDirectoryEdit(String name) : TControl("TDirectoryEdit", std::move(name)) {}
  const String& Text() const { return Caption(); }
  void SetText(const String& text) { SetCaption(text); }
  // The browse button: a chosen directory that does not exist is created once the user
  // agrees; the text then becomes the chosen directory. Cancelling changes nothing.
  void Browse(DirectoryPicker& picker, Dialogs& dialogs, FileSystem& files);
};

// The question the directory dialog asks before creating a directory.
String CreateDirectoryPrompt(const String& dir);

}  // namespace trevosa::ui
