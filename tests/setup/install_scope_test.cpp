/*
 * Covers the choice between an installation for all users and one for the current user. Text is
 * parsed into an offer, a default scope plus whether the other may be chosen; the command line
 * switches then pick a scope within it or give a refusal, and the scope decides the registry root.
 * The last test checks which file and registry lines a per-user installation may not contain.
 */
#include <gtest/gtest.h>

#include "setup/install_scope.h"
#include "setup/per_user_limits.h"

namespace trevosa {
namespace {

// The scope is the default, and the flag says whether a switch may choose the other one.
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
  // Letter case and the width of blanks do not matter, but order does: the first word is the
  // default scope, so "user or machine" and "machine or user" are different offers.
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
  // A switch that asks for the scope already fixed by the offer is accepted; one that asks for the
  // other is refused unless the offer has both. The two switches together are refused even where
  // the offer has both scopes.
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
    // EXPECT_EQ above lets the test go on after a failure, so a missing refusal must not be
    // dereferenced here.
    if (c.refusal && choice.refusal) {
      EXPECT_TRUE(StartsWith(*choice.refusal, c.refusal)) << *choice.refusal;
    }
    // In a refused case the scope column is a filler and is not compared.
    if (!c.refusal) {
      EXPECT_EQ(choice.scope, c.scope);
    }
  }
  EXPECT_EQ(RegistrationRoot(M), RegRoot::LocalMachine);
  EXPECT_EQ(RegistrationRoot(U), RegRoot::CurrentUser);
}

// A per-user install writes only in the installation directory and below HKEY_CURRENT_USER.
TEST(PerUserLimits, OnlyTheInstallationDirectoryAndTheUsersRegistry) {
  // A line is a directory word, folders and a source path, of which just the file name reaches the
  // target: Program Files,Orbit Shared,C:\Orbit\c.txt gives C:\Program Files\Orbit Shared\c.txt. A
  // line ending in its separator has no source and names a folder.
  const std::pair<const char*, const char*> lines[] = {
      {"Installation Directory,bin,C:\\Orbit\\bin\\orbit.exe", nullptr},
      {"Installation Directory\tdocs\tC:\\Orbit\\docs\\a.txt", nullptr},
      {"Installation Directory,data,", nullptr},
      {"", nullptr},
      {"bin,C:\\Orbit\\a.exe", nullptr},  // no directory word: a relative destination
      {"System,C:\\Orbit\\shared\\orbitrt.dll", "places C:\\WINDOWS\\System\\orbitrt.dll in a folder all users share"},
      {"Fonts,C:\\Orbit\\fonts\\orbit.fon", "places C:\\WINDOWS\\Fonts\\orbit.fon in a folder all users share"},
      {"Program Files,Orbit Shared,C:\\Orbit\\c.txt", "places C:\\Program Files\\Orbit Shared\\c.txt in a folder all users share"},
      {"Root,C:\\Orbit\\boot.ini", "places C:\\boot.ini in a folder all users share"},
      {"Windows,data,", "places C:\\WINDOWS\\data\\ in a folder all users share"},
      // A directory word after another takes its place.
      {"System,Installation Directory,C:\\Orbit\\a.dll", nullptr},
      {"Installation Directory,System32,C:\\Orbit\\a.dll", "places C:\\WINDOWS\\System32\\a.dll in a folder all users share"},
  };
  for (const auto& [line, problem] : lines)
    EXPECT_EQ(PerUserFileLineProblem(line, "C:\\WINDOWS"), problem ? std::optional<String>(problem) : std::nullopt) << line;

  // The first two fields of a registry record make up the key. The root's name matches in any
  // letter case, but the message repeats it as written. The first field orbit.ini is no registry
  // root, so that record is for an INI file, placed in the Windows directory.
  const std::pair<const char*, const char*> records[] = {
      {"HKEY_CURRENT_USER\\Software\\Orbit Labs,Orbit Notes,Window,Maximized", nullptr},
      {"HKEY_LOCAL_MACHINE\\Software\\Orbit Labs,Orbit Notes,Version,2.0",
       "writes the registry key HKEY_LOCAL_MACHINE\\Software\\Orbit Labs\\Orbit Notes, below HKEY_LOCAL_MACHINE"},
      {"hkey_local_machine\\Software\\Orbit Labs,Licence,Owner,x",
       "writes the registry key hkey_local_machine\\Software\\Orbit Labs\\Licence, below HKEY_LOCAL_MACHINE"},
      {"orbit.ini,Options,Theme,Dusk", "writes the INI file C:\\WINDOWS\\orbit.ini, in the Windows directory"},
      {"", nullptr},
  };
  for (const auto& [record, problem] : records)
    EXPECT_EQ(PerUserIniRegProblem(record, "C:\\WINDOWS"), problem ? std::optional<String>(problem) : std::nullopt)
        << record;

  TStringList files, entries;
  files.Add("Installation Directory,C:\\Orbit\\a.txt");
  entries.Add("HKEY_CURRENT_USER\\Software\\Orbit Labs,Orbit Notes,Window,Maximized");
  EXPECT_EQ(PerUserProblem(files, entries, "C:\\WINDOWS"), std::nullopt);
  entries.Add("orbit.ini,Options,Theme,Dusk");
  // Both lists now hold a problem; the one from the files is reported, although the INI entry was
  // added first.
  files.Add("System,C:\\Orbit\\a.dll");
  EXPECT_EQ(PerUserProblem(files, entries, "C:\\WINDOWS"), "places C:\\WINDOWS\\System\\a.dll in a folder all users share");
}

}  // namespace
}  // namespace trevosa
