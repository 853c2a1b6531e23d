// An install never replaces a newer version of the same application unless asked to
// (/ALLOWDOWNGRADE): the version registered for the title is compared with the one being
// installed.
#pragma once

#include <optional>

#include "platform/registry_store.h"

namespace trevosa::install {

// Compares dotted version texts part by part, numbers as numbers ("2.10" > "2.9"), other
// parts as text; a missing part counts as 0. Negative, zero or positive, as a is lower, equal
// or higher.
int CompareVersionTexts(const String& a, const String& b);

// The box text when the version registered for title (below root: the install's scope) is
// higher than new_version; nothing when it is not, or when either is unknown.
std::optional<String> DowngradeRefusal(RegistryStore& registry, const String& title,
                                       const std::optional<String>& new_version, RegRoot root = RegRoot::LocalMachine);

}  // namespace trevosa::install
