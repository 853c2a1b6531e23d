/*
 * Counts calls by kind and in total, and matches each count against the stored rules to decide
 * whether that call fails.
 */
#include "platform/sim/fault_plan.h"

namespace trevosa::sim {

void FaultPlan::FailNth(FaultKind kind, int nth, OsError error) {
  // The stored number is absolute: after 3 calls, an nth of 2 means call 5.
  rules_.emplace(kind, Rule{Calls(kind) + nth, false, error});
}

void FaultPlan::FailFrom(FaultKind kind, int nth, OsError error) {
  rules_.emplace(kind, Rule{Calls(kind) + nth, true, error});
}

void FaultPlan::AtCall(int nth, std::function<void()> action) {
  action_at_ = total_calls_ + nth;
  action_ = std::move(action);
}

void FaultPlan::Clear() {
  rules_.clear();
  calls_.clear();
  action_ = nullptr;
}

int FaultPlan::Calls(FaultKind kind) const {
  auto it = calls_.find(kind);
  return it == calls_.end() ? 0 : it->second;
}

OsError FaultPlan::Next(FaultKind kind) {
  if (++total_calls_ == action_at_ && action_) action_();
  int call = ++calls_[kind];
  auto [first, last] = rules_.equal_range(kind);
  // Rules of one kind keep the order they were added in, so the earliest match gives the error.
  for (auto it = first; it != last; ++it)
    if (call == it->second.nth || (it->second.from_on && call > it->second.nth)) return it->second.error;
  return OsError::None;
}

}  // namespace trevosa::sim
