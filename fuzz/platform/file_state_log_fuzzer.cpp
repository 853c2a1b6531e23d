// The state file of a simulated machine's files (attributes.txt), on any bytes: no read
// outside the text, and the tidy text of what it says says the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/sim/file_state_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::sim::FileStates states;
  trevosa::sim::ReplayFileStateLog(std::string_view(reinterpret_cast<const char*>(data), size), states);
  trevosa::sim::FileStates again;
  trevosa::sim::ReplayFileStateLog(trevosa::sim::FileStateText(states), again);
  // A key holding a line break cannot come back whole; the system never makes one.
  for (const auto& [key, attributes] : states.attributes)
    if (key.find_first_of("\r\n") != trevosa::String::npos) return 0;
  for (const auto& key : states.in_use)
    if (key.find_first_of("\r\n") != trevosa::String::npos) return 0;
  if (!(again == states)) std::abort();
  return 0;
}
