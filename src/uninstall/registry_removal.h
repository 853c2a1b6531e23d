// Erasing a key named in the [Registry] section of the uninstall log.
#pragma once

#include "platform/services.h"

namespace trevosa::uninstall {

// Deletes the key of a logged registry path ("HKEY_LOCAL_MACHINE\Software\Acme\Tool": root
// name, key path, section) with everything below it, as the install's EraseRegistryPath reads
// it; a missing key is no error. A path naming less than two keys below its root erases nothing.
// False when the path was refused (too near its root).
bool EraseLoggedRegistryPath(Services& services, const String& path);

enum class KeyRemoval { Removed, Gone, HoldsData, Refused };
// Deletes the key a [Created Keys] entry names ("HKEY_CURRENT_USER\Software\Acme") when it has
// neither subkeys nor values. Refused: a root other than the two the install writes, or a key
// less than two levels below its root.
KeyRemoval RemoveCreatedKeyIfEmpty(Services& services, const String& path);

}  // namespace trevosa::uninstall
