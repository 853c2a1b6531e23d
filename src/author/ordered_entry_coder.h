// Codes the entries of an archive on several threads while the archive is still written in
// entry order by the calling thread. The threads only run the coder, on files the caller has
// opened and into scratch files the caller gave; every file-system call stays on its thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "author/entry_coder.h"

namespace trevosa::author {

struct EntrySource {
  std::unique_ptr<File> file;  // read from its position
  uint32_t size = 0;           // bytes to code
};

// How many threads code entries on this machine: one per processor, at most four.
size_t CoderThreadCount();

// Codes entries 0 to count-1 with method on `threads` threads, with up to spools.size() entries
// under way, one per spool. open(j) gives entry j's source; take(j, coded, spool) receives entry
// j, in order, its coding written at the start of spool. Both run on the calling thread. A
// failure of entry j, in open, coding or take, throws Exception("label(j): why"); a coding
// failure when the entry's turn comes. The threads stop first.
void CodeEntriesInOrder(size_t count, TCompressionMethod method, size_t threads, const std::vector<File*>& spools,
                        const std::function<EntrySource(size_t)>& open,
                        const std::function<void(size_t, const CodedEntry&, File&)>& take,
                        const std::function<String(size_t)>& label);

}  // namespace trevosa::author
