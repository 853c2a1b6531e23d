/*
 * Reads which install scopes a distribution offers and settles the one a run uses. The configured
 * text passes through ParseScopeOffer into a ScopeOffer, and ChooseInstallScope then weighs that
 * offer against the command line switches. The chosen scope in turn decides the registry root and
 * the wording for the log.
 */
#include "setup/install_scope.h"

namespace trevosa {

namespace {

struct NamedOffer {
  const char* text;
  ScopeOffer offer;
};

// Serves both directions, text to offer and offer to text. The texts must stay in lower case with
// single blanks, since they are compared with the output of NormalWords.
constexpr NamedOffer kOffers[] = {
    {"machine", {InstallScope::Machine, false}},
    {"user", {InstallScope::User, false}},
    {"user or machine", {InstallScope::User, true}},
    {"machine or user", {InstallScope::Machine, true}},
};

// Words separated by single blanks, in lower case.
String NormalWords(const String& text) {
  // " User  OR machine" becomes "user or machine"; a blank goes in only before the second and
  // later words.
  String words;
  for (const String& word : SplitNonEmpty(LowerCaseAZ(text), " \t")) words += (words.empty() ? "" : " ") + word;
  return words;
}

}  // namespace

std::optional<ScopeOffer> ParseScopeOffer(const String& text) {
  const String words = NormalWords(text);
  for (const NamedOffer& named : kOffers)
    if (words == named.text) return named.offer;
  return std::nullopt;
}

ScopeOffer ScopeOfferOf(const std::optional<String>& value) {
  if (!value) return ScopeOffer{};
  return ParseScopeOffer(*value).value_or(ScopeOffer{});
}

String ScopeOfferText(const ScopeOffer& offer) {
  for (const NamedOffer& named : kOffers)
    if (named.offer == offer) return named.text;
  // The table pairs both scopes with both values of other_allowed, so the loop already answers for
  // each of those offers.
  return kOffers[0].text;
}

// With a refusal set, scope still holds the preferred scope, not the one asked for, so a caller
// must look at refusal first.
ScopeChoice ChooseInstallScope(const ScopeOffer& offer, const SetupSwitches& switches, const String& title) {
  ScopeChoice choice{offer.preferred, std::nullopt};
  if (switches.current_user && switches.all_users) {
    choice.refusal = "/CURRENTUSER and /ALLUSERS cannot be given together: Setup installs \"" + title +
                     "\" either for the current user or for all users of this computer.";
    return choice;
  }
  if (!switches.current_user && !switches.all_users) return choice;
  const InstallScope asked = switches.current_user ? InstallScope::User : InstallScope::Machine;
  if (offer.Allows(asked)) {
    choice.scope = asked;
  } else if (asked == InstallScope::User) {
    choice.refusal = "\"" + title +
                     "\" can only be installed for all users of this computer, which needs administrator "
                     "rights. Setup does not install it for the current user alone (/CURRENTUSER).";
  } else {
    // Reached only when all users were asked for and the offer is the current user alone.
    choice.refusal = "\"" + title +
                     "\" can only be installed for the current user. Setup does not install it for all users "
                     "of this computer (/ALLUSERS).";
  }
  return choice;
}

RegRoot RegistrationRoot(InstallScope scope) {
  return scope == InstallScope::User ? RegRoot::CurrentUser : RegRoot::LocalMachine;
}

String ScopeWords(InstallScope scope) {
  return scope == InstallScope::User ? "for the current user" : "for all users";
}

}  // namespace trevosa
