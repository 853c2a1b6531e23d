/*
 * Keeps strings and their optional shared objects together in one vector, in the order they were
 * added. Access by index passes through CheckIndex, so a bad index throws before the vector is
 * touched.
 */
#include "base/string_list.h"

#include "base/exceptions.h"

namespace trevosa {

void TStringList::CheckIndex(int index) const {
  if (index < 0 || index >= Count())
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TStringList::Add(String text, std::shared_ptr<ListObject> object) {
  entries_.push_back({std::move(text), std::move(object)});
}

const String& TStringList::Get(int index) const {
  CheckIndex(index);
  return entries_[static_cast<size_t>(index)].text;
}

void TStringList::Put(int index, String text) {
  CheckIndex(index);
  // Only the text changes; the entry keeps its object.
  entries_[static_cast<size_t>(index)].text = std::move(text);
}

ListObject* TStringList::Object(int index) const { return SharedObject(index).get(); }

std::shared_ptr<ListObject> TStringList::SharedObject(int index) const {
  CheckIndex(index);
  return entries_[static_cast<size_t>(index)].object;
}

void TStringList::Delete(int index) {
  CheckIndex(index);
  // Later entries move down by one, so a loop that deletes should run from the end.
  entries_.erase(entries_.begin() + index);
}

int TStringList::IndexOf(std::string_view text) const {
  for (size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].text == text) return static_cast<int>(i);
  return -1;
}

String TStringList::Text() const {
  String r;
  for (const Entry& e : entries_) {
    r += e.text;
    r += "\r\n";
  }
  return r;
}

void TStringList::SetText(std::string_view text) {
  // The objects of the old entries are let go too. The text must not point into this list.
  entries_.clear();
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of("\r\n", i);
    if (end == std::string_view::npos) {
      Add(String(text.substr(i)));
      break;
    }
    Add(String(text.substr(i, end - i)));
    i = end + 1;
    // Takes CR LF as one line end, while "a\n\nb" gives an empty entry between a and b. A line end
    // at the very end adds no empty entry.
    if (text[end] == '\r' && i < text.size() && text[i] == '\n') ++i;
  }
}

}  // namespace trevosa
