// The install journal read back from disk: any bytes give a journal or EJournalError, and every
// record read writes out to a line that reads back as the same record.
#include <cstdint>
#include <cstdlib>

#include "transaction/journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace trevosa::transaction;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const Journal journal = ParseJournal(text);
    for (const Record& r : journal.records) {
      const auto back = ParseRecord(FormatRecord(r));
      if (!back || !(*back == r)) std::abort();
    }
  } catch (const EJournalError&) {
  }
  return 0;
}
