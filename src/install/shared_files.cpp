/*
 * Keeps a use count per file path in the machine-wide registry. Counting one more use reads the
 * stored count, settles a starting value when none is found, and writes the sum back.
 */
#include "install/shared_files.h"

#include "base/exceptions.h"

namespace trevosa::install {

std::optional<uint32_t> SharedUseCount(RegistryStore& registry, const String& path) {
  const auto value = registry.QueryValue(RegRoot::LocalMachine, kSharedDllsKey, path);
  return value ? DwordOf(*value) : std::nullopt;
}

void SetSharedUseCount(RegistryStore& registry, const String& path, uint32_t count) {
  if (!registry.CreateKey(RegRoot::LocalMachine, kSharedDllsKey) ||
      !registry.SetValue(RegRoot::LocalMachine, kSharedDllsKey, path, RegDword(count)))
    throw ERegistryException("Failed to create key " + String(kSharedDllsKey));
}

uint32_t CountSharedUse(RegistryStore& registry, const String& path, bool was_there) {
  const auto count = SharedUseCount(registry, path);
  // A stored 3 gives 4 whatever was_there says; without a count, a file already there gives 2 and
  // a new one 1.
  const uint32_t next = (count ? *count : (was_there ? 1u : 0u)) + 1;
  SetSharedUseCount(registry, path, next);
  return next;
}

}  // namespace trevosa::install
