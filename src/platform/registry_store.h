// The Windows registry. Key paths are relative to their root and have no leading backslash.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/text.h"

namespace trevosa {

enum class RegRoot { CurrentUser, LocalMachine };

// The root's name as Windows and REGEDIT4 files spell it.
inline const char* RegRootName(RegRoot root) {
  return root == RegRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

// The root a name stands for, in either letter case; nothing for any other name.
inline std::optional<RegRoot> RegRootNamed(const String& name) {
  for (RegRoot root : {RegRoot::CurrentUser, RegRoot::LocalMachine})
    if (SameTextAZ(name, RegRootName(root))) return root;
  return std::nullopt;
}

enum : uint32_t { REG_TYPE_SZ = 1, REG_TYPE_EXPAND_SZ = 2, REG_TYPE_BINARY = 3, REG_TYPE_DWORD = 4, REG_TYPE_MULTI_SZ = 7 };

struct RegValue {
  uint32_t type = REG_TYPE_SZ;
  String data;  // REG_SZ: the text without its terminating NUL; other types: raw bytes
  bool operator==(const RegValue&) const = default;
};

// A REG_DWORD value: four bytes, least significant first.
inline RegValue RegDword(uint32_t value) {
  String bytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return {REG_TYPE_DWORD, bytes};
}
// The number a REG_DWORD value holds; nothing for a value of another type or size.
inline std::optional<uint32_t> DwordOf(const RegValue& value) {
  if (value.type != REG_TYPE_DWORD || value.data.size() != 4) return std::nullopt;
  uint32_t number = 0;
  for (int i = 3; i >= 0; --i) number = number << 8 | static_cast<unsigned char>(value.data[static_cast<size_t>(i)]);
  return number;
}

// A REG_MULTI_SZ value: each string ended by a NUL, the list by one more. Strings may be empty
// (PendingFileRenameOperations writes an empty target for a delete).
inline RegValue RegMultiSz(const std::vector<String>& strings) {
  String bytes;
  for (const String& s : strings) bytes += s + '\0';
  return {REG_TYPE_MULTI_SZ, bytes + '\0'};
}
// The strings of a REG_MULTI_SZ value, as RegMultiSz writes them.
inline std::vector<String> MultiSzOf(const RegValue& value) {
  std::string_view data = value.data;
  if (!data.empty() && data.back() == '\0') data.remove_suffix(1);  // the list's own end
  std::vector<String> strings;
  while (!data.empty()) {
    const size_t end = data.find('\0');
    strings.emplace_back(data.substr(0, end));
    data.remove_prefix(end == std::string_view::npos ? data.size() : end + 1);
  }
  return strings;
}

class RegistryStore {
 public:
  virtual ~RegistryStore() = default;
  virtual bool KeyExists(RegRoot root, const String& path) = 0;
  virtual bool CreateKey(RegRoot root, const String& path) = 0;  // with missing parents
  virtual std::optional<RegValue> QueryValue(RegRoot root, const String& path, const String& name) = 0;
  virtual bool SetValue(RegRoot root, const String& path, const String& name, const RegValue& value) = 0;
  virtual bool DeleteValue(RegRoot root, const String& path, const String& name) = 0;
  virtual bool DeleteKey(RegRoot root, const String& path) = 0;  // with every subkey and value
  virtual std::vector<String> SubKeyNames(RegRoot root, const String& path) = 0;
  virtual std::vector<String> ValueNames(RegRoot root, const String& path) = 0;
};

}  // namespace trevosa
