#include <gtest/gtest.h>

#include "setup/install_scope.h"

namespace trevosa {
namespace {

constexpr ScopeOffer kMachineOnly{InstallScope::Machine, false};
constexpr ScopeOffer kUserOnly{InstallScope::User, false};
constexpr ScopeOffer kUserOrMachine{InstallScope::User, true};
constexpr ScopeOffer kMachineOrUser{InstallScope::Machine, true};

TEST(ScopeOffer, ReadsTheFourValuesAndNothingElse) {
  const std::pair<const char*, std::optional<ScopeOffer>> cases[] = {
      {"machine", kMachineOnly},
      {"User", kUserOnly},
      {"  user   or\tMACHINE ", kUserOrMachine},
      {"machine or user", kMachineOrUser},
      {"", std::nullopt},
      {"users", std::nullopt},
      {"user,machine", std::nullopt},
      {"user or", std::nullopt},
      {"both", std::nullopt},
  };
  for (const auto& [text, offer] : cases) EXPECT_EQ(ParseScopeOffer(text), offer) << text;
  // The setup program takes whatever it cannot read as the default: for all users only.
  EXPECT_EQ(ScopeOfferOf(std::nullopt), kMachineOnly);
  EXPECT_EQ(ScopeOfferOf(String("users")), kMachineOnly);
  EXPECT_EQ(ScopeOfferOf(String("user")), kUserOnly);
  for (const ScopeOffer& offer : {kMachineOnly, kUserOnly, kUserOrMachine, kMachineOrUser})
    EXPECT_EQ(ParseScopeOffer(ScopeOfferText(offer)), offer);
  EXPECT_FALSE(kMachineOnly.AllowsPerUser());
  EXPECT_TRUE(kUserOnly.AllowsPerUser());
  EXPECT_TRUE(kMachineOrUser.AllowsPerUser());
}

TEST(ChooseInstallScope, SwitchesChooseWithinTheOffer) {
  struct Case {
    ScopeOffer offer;
    bool current_user, all_users;
    InstallScope scope;
    const char* refusal;  // the start of the box's text; nullptr: none
  };
  const InstallScope M = InstallScope::Machine, U = InstallScope::User;
  const Case cases[] = {
      {kMachineOnly, false, false, M, nullptr},
      {kMachineOnly, false, true, M, nullptr},
      {kMachineOnly, true, false, M, "\"Orbit\" can only be installed for all users of this computer"},
      {kUserOnly, false, false, U, nullptr},
      {kUserOnly, true, false, U, nullptr},
      {kUserOnly, false, true, U, "\"Orbit\" can only be installed for the current user."},
      {kUserOrMachine, false, false, U, nullptr},
      {kUserOrMachine, false, true, M, nullptr},
      {kMachineOrUser, false, false, M, nullptr},
      {kMachineOrUser, true, false, U, nullptr},
      {kMachineOrUser, true, true, M, "/CURRENTUSER and /ALLUSERS cannot be given together"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ScopeOfferText(c.offer) + (c.current_user ? " /CURRENTUSER" : "") + (c.all_users ? " /ALLUSERS" : ""));
    SetupSwitches switches;
    switches.current_user = c.current_user;
    switches.all_users = c.all_users;
    const ScopeChoice choice = ChooseInstallScope(c.offer, switches, "Orbit");
    EXPECT_EQ(choice.refusal.has_value(), c.refusal != nullptr);
    if (c.refusal && choice.refusal) EXPECT_TRUE(StartsWith(*choice.refusal, c.refusal)) << *choice.refusal;
    if (!c.refusal) EXPECT_EQ(choice.scope, c.scope);
  }
  EXPECT_EQ(RegistrationRoot(M), RegRoot::LocalMachine);
  EXPECT_EQ(RegistrationRoot(U), RegRoot::CurrentUser);
}

}  // namespace
}  // namespace trevosa
