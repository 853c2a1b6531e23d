// At program start: an install whose program ended before it finished (power loss, killed)
// left its run journal in the temp folder without a commit record. Its changes are undone.
#pragma once

#include <functional>
#include <vector>

#include "platform/services.h"

namespace trevosa::transaction {

struct Recovered {
  String title;
  bool complete = false;  // every change undone; the journal is gone
  std::vector<String> left;
};

// Finds every unfinished run journal no running program holds open and undoes it; a
// committed one left behind is deleted. note() gets one line per journal for the run log.
std::vector<Recovered> RecoverUnfinishedInstalls(Services& raw, const std::function<void(const String&)>& note);

// The box text that tells the user.
String RecoveryMessage(const Recovered& recovered);

}  // namespace trevosa::transaction
