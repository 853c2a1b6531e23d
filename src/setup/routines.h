// Field splitting of configuration records.
#pragma once

#include "base/text.h"

namespace trevosa {

// Takes the field before the first separator out of text (the separator is dropped);
// without a separator the whole text is the field and text becomes empty.
String SplitFirst(String& text, char separator);
// Takes the field after the last separator; text keeps what came before it.
// Without a separator the whole text is the field and text becomes empty.
String SplitLast(String& text, char separator);

}  // namespace trevosa
