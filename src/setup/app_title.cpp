/*
 * Reduces titles to one spelling of their blanks and compares them in that form.
 */
#include "setup/app_title.h"

namespace trevosa {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

String NormalTitle(std::string_view title) {
  String normal;
  bool blank_before = false;
  for (char c : title) {
    if (IsBlank(c)) {
      blank_before = true;
      continue;
    }
    // Writing the blank only ahead of a later character drops leading and trailing runs.
    if (blank_before && !normal.empty()) normal += ' ';
    blank_before = false;
    normal += c;
  }
  return normal;
}

bool SameTitle(std::string_view a, std::string_view b) { return SameTextAZ(NormalTitle(a), NormalTitle(b)); }

}  // namespace trevosa
