/*
 * Cuts one field off either end of a text in place, so repeated calls walk through a record:
 * SplitFirst on "a,b,c" returns "a" and leaves "b,c".
 */
#include "setup/routines.h"

namespace trevosa {

String SplitFirst(String& text, char separator) {
  size_t p = text.find(separator);
  String field;
  if (p == String::npos) {
    field.swap(text);
  } else {
    field = text.substr(0, p);
    text.erase(0, p + 1);
  }
  return field;
}

String SplitLast(String& text, char separator) {
  size_t p = text.rfind(separator);
  String field;
  if (p == String::npos) {
    field.swap(text);
  } else {
    field = text.substr(p + 1);
    text.erase(p);
  }
  return field;
}

}  // namespace trevosa
