#include "install/shared_files.h"

#include "base/exceptions.h"

namespace trevosa::install {

std::optional<uint32_t> SharedUseCount(RegistryStore& registry, const String& path) {
  const auto value = registry.QueryValue(RegRoot::LocalMachine, kSharedDllsKey, path);
  if (!value || value->type != REG_TYPE_DWORD || value->data.size() != 4) return std::nullopt;
  uint32_t count = 0;
  for (int i = 3; i >= 0; --i) count = count << 8 | static_cast<unsigned char>(value->data[static_cast<size_t>(i)]);
  return count;
}

void SetSharedUseCount(RegistryStore& registry, const String& path, uint32_t count) {
  String data(4, '\0');
  for (size_t i = 0; i < 4; ++i) data[i] = static_cast<char>(count >> (8 * i) & 0xff);
  if (!registry.CreateKey(RegRoot::LocalMachine, kSharedDllsKey) ||
      !registry.SetValue(RegRoot::LocalMachine, kSharedDllsKey, path, {REG_TYPE_DWORD, data}))
    throw ERegistryException("Failed to create key " + String(kSharedDllsKey));
}

uint32_t CountSharedUse(RegistryStore& registry, const String& path, bool was_there) {
  const auto count = SharedUseCount(registry, path);
  const uint32_t next = (count ? *count : (was_there ? 1u : 0u)) + 1;
  SetSharedUseCount(registry, path, next);
  return next;
}

}  // namespace trevosa::install
