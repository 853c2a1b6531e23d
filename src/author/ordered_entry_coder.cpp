#include "author/ordered_entry_coder.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "base/exceptions.h"

namespace trevosa::author {
namespace {

// An entry on its way: given to the coders, coded (or failed), then taken.
struct Slot {
  EntrySource source;
  bool done = false;
  CodedEntry coded;
  std::exception_ptr error;
};

// Threads that code the entries given to them, oldest first, each into its slot's spool.
class Coders {
 public:
  Coders(TCompressionMethod method, size_t threads, const std::vector<File*>& spools)
      : method_(method), spools_(spools), slots_(spools.size()) {
    for (size_t t = 0; t < threads; ++t) threads_.emplace_back([this] { Work(); });
  }
  ~Coders() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    for (std::thread& t : threads_) t.join();
  }

  void Give(size_t s, EntrySource source) {
    {
      std::lock_guard lock(mutex_);
      slots_[s].source = std::move(source);
      waiting_.push_back(s);
    }
    changed_.notify_one();
  }

  // Waits for slot s's entry; gives its coding or rethrows its failure.
  CodedEntry Take(size_t s) {
    std::unique_lock lock(mutex_);
    taken_.wait(lock, [&] { return slots_[s].done; });
    slots_[s].done = false;
    if (slots_[s].error) std::rethrow_exception(std::exchange(slots_[s].error, nullptr));
    return slots_[s].coded;
  }

 private:
  void Work() {
    for (;;) {
      size_t s;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stop_ || !waiting_.empty(); });
        if (stop_) return;
        s = waiting_.front();
        waiting_.pop_front();
      }
      Slot& slot = slots_[s];
      CodedEntry coded;
      std::exception_ptr error;
      try {
        File& spool = *spools_[s];
        spool.Seek(0, SeekOrigin::Begin);
        coded = CodeEntry(*slot.source.file, slot.source.size, method_, spool);
      } catch (...) {
        error = std::current_exception();
      }
      slot.source.file.reset();
      {
        std::lock_guard lock(mutex_);
        slot.coded = coded;
        slot.error = error;
        slot.done = true;
      }
      taken_.notify_one();
    }
  }

  const TCompressionMethod method_;
  const std::vector<File*>& spools_;
  std::vector<Slot> slots_;
  std::deque<size_t> waiting_;  // slots given and not yet picked up, oldest first
  std::mutex mutex_;
  std::condition_variable changed_;  // for the threads: an entry was given, or stop
  std::condition_variable taken_;    // for the caller: an entry is done
  bool stop_ = false;
  std::vector<std::thread> threads_;  // last: they start once everything else is there
};

}  // namespace

size_t CoderThreadCount() {
  const unsigned processors = std::thread::hardware_concurrency();
  return std::clamp<size_t>(processors, 1, 4);
}

void CodeEntriesInOrder(size_t count, TCompressionMethod method, size_t threads, const std::vector<File*>& spools,
                        const std::function<EntrySource(size_t)>& open,
                        const std::function<void(size_t, const CodedEntry&, File&)>& take,
                        const std::function<String(size_t)>& label) {
  if (spools.empty()) throw Exception("no scratch file to code entries into");
  const size_t width = std::min(spools.size(), count);
  if (width == 0) return;
  const std::vector<File*> used(spools.begin(), spools.begin() + static_cast<std::ptrdiff_t>(width));
  // Every failure is told with the entry it belongs to.
  auto of_entry = [&](size_t j, const auto& step) {
    try {
      return step();
    } catch (const std::exception& e) {
      throw Exception(label(j) + ": " + e.what());
    }
  };
  Coders coders(method, std::clamp<size_t>(threads, 1, width), used);
  auto give = [&](size_t j) { coders.Give(j % width, of_entry(j, [&] { return open(j); })); };
  for (size_t j = 0; j < width; ++j) give(j);
  for (size_t j = 0; j < count; ++j) {
    const size_t w = j % width;
    const CodedEntry coded = of_entry(j, [&] { return coders.Take(w); });
    of_entry(j, [&] { take(j, coded, *used[w]); });
    if (j + width < count) give(j + width);
  }
}

}  // namespace trevosa::author
