/*
 * Keeps the threads of several runs in step through one shared cursor into the order: a thread
 * goes on only while Current names its run. The front end hands the turn on around the named
 * windows, and Done gives up the turns an ended run has left.
 */
#include "e2e/taking_turns.h"

#include "ui/form.h"

namespace trevosa::test {

int Turns::Current() const {
  if (next_ < order_.size()) return order_[next_];
  for (size_t run = 0; run < done_.size(); ++run)
    if (!done_[run]) return static_cast<int>(run);
  return -1;
}

void Turns::WaitForTurn(int run) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return Current() == run; });
}

// With order {0, 1, 0, 1} and run 0 ended, next_ moves from 0 to 1, and later from 2 to 3.
void Turns::SkipEnded() {
  while (next_ < order_.size() && done_[static_cast<size_t>(order_[next_])]) ++next_;
}

void Turns::Pass(int run) {
  {
    std::lock_guard lock(mutex_);
    ++next_;
    SkipEnded();
  }
  // The waiters share changed_, so waking just one could pick a thread whose turn it is not.
  changed_.notify_all();
  WaitForTurn(run);
}

void Turns::Done(int run) {
  {
    std::lock_guard lock(mutex_);
    done_[static_cast<size_t>(run)] = true;
    // A run that ends while the order still names it gives up those turns too.
    SkipEnded();
  }
  changed_.notify_all();
}

void TakingTurnsFrontEnd::Pass() {
  const String current_dir = files_.GetCurrentDirectory();
  turns_.Pass(run_);
  // Another run may have changed it in the meantime.
  files_.SetCurrentDirectory(current_dir);
}

void TakingTurnsFrontEnd::Run(ui::TForm& main_form) {
  if (before_.contains(main_form.Name())) Pass();
  inner_.Run(main_form);
}

void TakingTurnsFrontEnd::ShowModal(ui::TForm& form) {
  if (before_.contains(form.Name())) Pass();
  inner_.ShowModal(form);
  if (after_.contains(form.Name())) Pass();
}

void RunTakingTurns(Turns& turns, const std::vector<std::function<void()>>& jobs) {
  std::vector<std::thread> threads;
  for (size_t i = 0; i < jobs.size(); ++i) {
    const int run = static_cast<int>(i);
    threads.emplace_back([&turns, &jobs, run] {
      turns.WaitForTurn(run);
      jobs[static_cast<size_t>(run)]();
      turns.Done(run);
    });
  }
  for (std::thread& t : threads) t.join();
}

}  // namespace trevosa::test
