// An application's title: the text of "Text Line 1", the name of its Uninstall key and the
// words its registered command line ends with.
#pragma once

#include <string_view>

#include "base/text.h"

namespace trevosa {

// What the first text line reads until the configuration is loaded: the title of an install
// whose install.cfg has no "Text Line 1" (two blanks before the dots).
inline constexpr const char* kStartupTitle = "Initializing Wizard For Trevosa  .....";

// The title as Windows hands it back: each run of blanks (spaces and tabs) one blank, none at
// either end. A command line is split into words at blanks and program start joins the words
// with one, so only this form is found again.
String NormalTitle(std::string_view title);

// Whether two titles name one application: the same normal form, without regard to the case of
// the letters A to Z (as registry key names compare).
bool SameTitle(std::string_view a, std::string_view b);

}  // namespace trevosa
