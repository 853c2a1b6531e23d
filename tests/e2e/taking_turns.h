// Two or more setup programs on one simulated machine at once, as two processes on one
// Windows machine: each run has a thread of its own, and exactly one goes at a time. A run goes
// until its front end hands the turn on at a point the test names (before a window is shown,
// after a modal window has closed); the turns follow a fixed order, so the overlap is the same
// on every run of the test and nothing depends on timing.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "app/front_end.h"
#include "e2e/going_on_front_end.h"
#include "platform/file_system.h"

namespace trevosa::test {

class Turns {
 public:
  // order: which run (0, 1, ...) goes at each turn. Once the order is used up, the runs that
  // have not ended go one after the other, lowest number first.
  Turns(int runs, std::vector<int> order) : done_(static_cast<size_t>(runs), false), order_(std::move(order)) {}

  // Blocks until it is run's turn.
  void WaitForTurn(int run);
  // run hands the turn to the next in order and waits until it comes back.
  void Pass(int run);
  // run has ended: the turn goes on for good.
  void Done(int run);

 private:
  // With mutex_ held.
  int Current() const;
  void SkipEnded();
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<bool> done_;
  std::vector<int> order_;
  size_t next_ = 0;
};

// The front end of one run: the user of GoingOnFrontEnd with script (empty: the unattended
// pages pass by themselves), handing the turn on where the test says. The current directory
// is the process's own, so each run gets its own back when its turn comes.
class TakingTurnsFrontEnd : public app::FrontEnd {
 public:
  TakingTurnsFrontEnd(Turns& turns, int run, FileSystem& files, const String& script = "")
      : turns_(turns), run_(run), files_(files), inner_(script) {}
  // Hands the turn on just before the form of that name is shown.
  void PassBefore(const String& form) { before_.insert(form); }
  // Hands the turn on once the modal form of that name has closed.
  void PassAfter(const String& form) { after_.insert(form); }
  // Hands the turn on when the program waits for the user to do the script's line (0-based).
  void PassBeforeLine(size_t line) { inner_.BeforeLine(line, [this] { Pass(); }); }

  void SetApplicationTitle(const String& title) override { inner_.SetApplicationTitle(title); }
  void Run(ui::TForm& main_form) override;
  void ShowModal(ui::TForm& form) override;
  void ShowHelp(const String& text) override { inner_.ShowHelp(text); }

 private:
  void Pass();
  Turns& turns_;
  int run_;
  FileSystem& files_;
  GoingOnFrontEnd inner_;
  std::set<String> before_, after_;
};

// Runs each job on a thread of its own, job i as run i of turns, and waits for all of them.
void RunTakingTurns(Turns& turns, const std::vector<std::function<void()>>& jobs);

}  // namespace trevosa::test
