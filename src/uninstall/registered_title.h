// The Uninstall key a title given on the command line stands for. The key is named with the
// title as the install had it; the registered command hands it back as Windows splits command
// lines, with doubled and closing blanks lost.
#pragma once

#include "platform/services.h"

namespace trevosa::uninstall {

// The key name below the Uninstall key of root: title itself when such a key is there, else the first
// whose name is the same title but for runs of blanks, blanks at its ends and the case of its
// letters (SameTitle). Empty when none is.
String RegisteredTitle(Services& services, const String& title, RegRoot root = RegRoot::LocalMachine);

}  // namespace trevosa::uninstall
