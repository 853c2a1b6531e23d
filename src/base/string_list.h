// An ordered list of strings, each with an optional owned object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/text.h"

namespace trevosa {

// Base of the objects a list entry may carry.
class ListObject {
 public:
  virtual ~ListObject() = default;
};

class TStringList {
 public:
  struct Entry {
    String text;
    std::shared_ptr<ListObject> object;
  };

  int Count() const { return static_cast<int>(entries_.size()); }
  void Add(String text, std::shared_ptr<ListObject> object = nullptr);
  // Out-of-range indexes throw EListError ("List index out of bounds (N)").
  const String& Get(int index) const;
  void Put(int index, String text);
  ListObject* Object(int index) const;
  std::shared_ptr<ListObject> SharedObject(int index) const;
  void Delete(int index);
  void Clear() { entries_.clear(); }
  // Index of the first entry equal to text (exactly), or -1.
  int IndexOf(std::string_view text) const;

  // The whole list as text: each entry followed by CR LF.
  String Text() const;
  // Replaces the list by the lines of text; CR LF, a lone CR and a lone LF all end a line.
  void SetText(std::string_view text);

  std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<Entry>::const_iterator end() const { return entries_.end(); }

 private:
  void CheckIndex(int index) const;
  std::vector<Entry> entries_;
};

}  // namespace trevosa
