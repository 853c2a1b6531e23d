// The registry file of a simulated machine (REGEDIT4 text), on any bytes: it reads as a tree or
// fails with "Bad registry file", never reads outside the text, and a tree read back from its
// own text gives the same text again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/exceptions.h"
#include "platform/sim/reg_tree.h"

namespace {

// A line-based text file cannot give back a name or string holding a line break, and its
// lines end at a NUL; the system never writes a key, name or string value with either.
bool HoldsUnwritable(const trevosa::String& text) {
  return text.find_first_of(std::string_view("\r\n\0", 3)) != trevosa::String::npos;
}
bool HoldsUnwritable(const trevosa::sim::RegKey& key) {
  if (HoldsUnwritable(key.name)) return true;
  for (const auto& [name, value] : key.values)
    if (HoldsUnwritable(name) || (value.type == trevosa::REG_TYPE_SZ && HoldsUnwritable(value.data))) return true;
  for (const auto& sub : key.subkeys)
    if (HoldsUnwritable(*sub)) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::sim::RegTree tree;
  try {
    tree = trevosa::sim::ParseRegedit4(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const trevosa::Exception& e) {
    if (std::string_view(e.what()).rfind("Bad registry file: ", 0) != 0) std::abort();
    return 0;
  }
  if (HoldsUnwritable(tree.local_machine) || HoldsUnwritable(tree.current_user)) return 0;
  const trevosa::String text = trevosa::sim::FormatRegedit4(tree);
  if (trevosa::sim::FormatRegedit4(trevosa::sim::ParseRegedit4(text)) != text) std::abort();
  return 0;
}
