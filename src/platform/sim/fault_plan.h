// Fault injection: make the Nth call of a kind fail, so every failure path can be walked.
#pragma once

#include <functional>
#include <map>

#include "base/exceptions.h"

namespace trevosa::sim {

enum class FaultKind { Open, Create, Read, Write, Delete, CreateDirectory, RemoveDirectory,
                       SetAttributes, Move, ProfileWrite, RegistryWrite };

class FaultPlan {
 public:
  // The nth call (1-based, counted from now) of kind fails with error.
  void FailNth(FaultKind kind, int nth, OsError error);
  // Every call of kind from the nth on fails.
  void FailFrom(FaultKind kind, int nth, OsError error);
  // Calls action just before the nth call of any kind (1-based, counted from now) is carried
  // out: where the machine stands then is what a program ended at that point leaves.
  void AtCall(int nth, std::function<void()> action);
  void Clear();
  // Counts one call of kind; gives the error it must fail with, or OsError::None.
  OsError Next(FaultKind kind);
  int Calls(FaultKind kind) const;

 private:
  struct Rule {
    int nth = 0;
    bool from_on = false;
    OsError error = OsError::None;
  };
  std::map<FaultKind, int> calls_;
  int total_calls_ = 0;
  int action_at_ = 0;
  std::function<void()> action_;
  std::multimap<FaultKind, Rule> rules_;
};

}  // namespace trevosa::sim
