// For whom an application is installed. Per machine, for every user of the computer: the files
// under Program Files, the registration under HKEY_LOCAL_MACHINE, and administrator rights to
// write them. Per user, for the user who runs setup alone: the files in that user's own Programs
// folder (below the local application data folder), the registration under HKEY_CURRENT_USER,
// the user's own Start menu and desktop, and no administrator rights.
#pragma once

#include <optional>

#include "platform/registry_store.h"
#include "setup/setup_switches.h"

namespace trevosa {

enum class InstallScope { Machine, User };

// The scopes a distribution offers, from install.cfg [Setup Screen] "Install Scope":
//   machine          for all users only (the default, and what any other value reads as)
//   user             for the current user only
//   user or machine  for the current user; for all users with /ALLUSERS
//   machine or user  for all users; for the current user with /CURRENTUSER
struct ScopeOffer {
  InstallScope preferred = InstallScope::Machine;
  bool other_allowed = false;

  bool Allows(InstallScope scope) const { return scope == preferred || other_allowed; }
  bool AllowsPerUser() const { return Allows(InstallScope::User); }
  bool operator==(const ScopeOffer&) const = default;
};

inline constexpr const char* kInstallScopeKey = "Install Scope";

// One of the four values, letter case and blanks around the words aside; nullopt for any other.
std::optional<ScopeOffer> ParseScopeOffer(const String& text);
// What the setup program makes of the key's value: an absent or unknown value offers machine only.
ScopeOffer ScopeOfferOf(const std::optional<String>& value);
// "machine", "user", "user or machine", "machine or user".
String ScopeOfferText(const ScopeOffer& offer);

// The scope /CURRENTUSER or /ALLUSERS choose within an offer, else the one it prefers; with the
// text of the box that refuses a choice the distribution does not offer (or both switches).
struct ScopeChoice {
  InstallScope scope = InstallScope::Machine;
  std::optional<String> refusal;
};
ScopeChoice ChooseInstallScope(const ScopeOffer& offer, const SetupSwitches& switches, const String& title);

// The root of the registration (the Uninstall key) and of the scope's own registry entries.
RegRoot RegistrationRoot(InstallScope scope);
// "for all users" / "for the current user", as the run log says it.
String ScopeWords(InstallScope scope);

}  // namespace trevosa
