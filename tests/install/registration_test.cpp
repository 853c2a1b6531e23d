/*
 * Checks what registering an uninstall entry leaves in the registry of a simulated machine. Each
 * test builds its own machine, so keys, clock settings and injected faults never carry over to the
 * next one. Anything the outcome depends on, such as an older key, the time or a fault, is set up
 * before RegisterUninstall runs, and the registry is read back afterwards.
 */
#include <gtest/gtest.h>

#include "install/uninstall_registration.h"
#include "platform/sim/machine_settings.h"
#include "support/temp_machine.h"

namespace trevosa::install {
namespace {

const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool";

// Looks only below the machine root, so the per-user test queries the registry directly. A missing
// value comes back as "(none)", which makes a failed comparison readable instead of dereferencing
// an empty optional.
String Value(RegistryStore& reg, const char* name) {
  auto v = reg.QueryValue(RegRoot::LocalMachine, kKey, name);
  return v ? v->data : "(none)";
}

// The command quotes the program's path, so a blank in the directory cannot start another
// program; an earlier install's key is reused and its values replaced.
TEST(RegisterUninstall, WritesTheTitleAndTheQuotedCommand) {
  test::TempMachine m;
  RegistryStore& reg = m.services().registry;
  reg.CreateKey(RegRoot::LocalMachine, kKey);
  reg.SetValue(RegRoot::LocalMachine, kKey, "UninstallString", {REG_TYPE_SZ, "C:\\Old\\setup.exe Acme Tool"});
  // The new entry names no publisher, so this value surviving shows that the old key is written
  // over in place, not deleted and recreated.
  reg.SetValue(RegRoot::LocalMachine, kKey, "Publisher", {REG_TYPE_SZ, "Acme"});
  RunDisplay display;
  RegisterUninstall(m.services(), {"Acme Tool", "C:\\Program Files\\Acme\\"}, display);
  EXPECT_EQ(Value(reg, "DisplayName"), "Acme Tool");
  EXPECT_EQ(Value(reg, "UninstallString"), "\"C:\\Program Files\\Acme\\setup.exe\" Acme Tool");
  EXPECT_EQ(Value(reg, "Publisher"), "Acme");
}

// Builds the four data bytes of a DWORD, lowest byte first: 1025 would give 01 04 00 00. The cast
// keeps just the low eight bits of each shifted value.
String Dword(uint32_t value) {
  String bytes(4, '\0');
  for (size_t i = 0; i < 4; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// The fields the list of installed programs reads. The size is in kilobytes, rounded up.
TEST(RegisterUninstall, WritesTheFieldsOfTheListOfInstalledPrograms) {
  test::TempMachine m;
  // InstallDate is taken from this clock, so it must be set before registering.
  m.machine().settings().Set("Clock", "Now", "2026-03-07 23:59:59");
  RegistryStore& reg = m.services().registry;
  RunDisplay display;
  // 1025 bytes is one more than a full kilobyte: rounding up gives 2, where plain division would
  // give 1.
  RegisterUninstall(m.services(), {"Acme Tool", "C:\\Apps\\", "2.1", "Acme Ltd", "acme.ico", 1025}, display);
  const std::pair<const char*, RegValue> expected[] = {
      {"DisplayName", {REG_TYPE_SZ, "Acme Tool"}},
      {"UninstallString", {REG_TYPE_SZ, "\"C:\\Apps\\setup.exe\" Acme Tool"}},
      {"QuietUninstallString", {REG_TYPE_SZ, "\"C:\\Apps\\setup.exe\" Acme Tool /VERYSILENT"}},
      {"DisplayIcon", {REG_TYPE_SZ, "C:\\Apps\\acme.ico"}},
      {"DisplayVersion", {REG_TYPE_SZ, "2.1"}},
      {"Publisher", {REG_TYPE_SZ, "Acme Ltd"}},
      {"InstallLocation", {REG_TYPE_SZ, "C:\\Apps\\"}},
      {"EstimatedSize", {REG_TYPE_DWORD, Dword(2)}},
      {"InstallDate", {REG_TYPE_SZ, "20260307"}},
      {"NoModify", {REG_TYPE_DWORD, Dword(1)}},
      {"NoRepair", {REG_TYPE_DWORD, Dword(1)}},
  };
  for (const auto& [name, value] : expected) {
    SCOPED_TRACE(name);
    // Compares type and data together; a missing value fails too, since an empty optional equals
    // no RegValue.
    EXPECT_EQ(reg.QueryValue(RegRoot::LocalMachine, kKey, name), value);
  }
}

// Without configured keys there is no DisplayVersion or Publisher, and the icon is the
// installed setup program's.
TEST(RegisterUninstall, AbsentOptionalFieldsWriteNothing) {
  test::TempMachine m;
  RegistryStore& reg = m.services().registry;
  RunDisplay display;
  RegisterUninstall(m.services(), {"Acme Tool", "C:\\Apps\\"}, display);
  EXPECT_FALSE(reg.QueryValue(RegRoot::LocalMachine, kKey, "DisplayVersion"));
  EXPECT_FALSE(reg.QueryValue(RegRoot::LocalMachine, kKey, "Publisher"));
  EXPECT_EQ(Value(reg, "DisplayIcon"), "C:\\Apps\\setup.exe");
  // Unlike the version and publisher, a size left unset is still written, as zero.
  EXPECT_EQ(reg.QueryValue(RegRoot::LocalMachine, kKey, "EstimatedSize"), (RegValue{REG_TYPE_DWORD, Dword(0)}));
}

// Per user: the user's Uninstall key, and a command that says so; the machine's key stays as it was.
TEST(RegisterUninstall, PerUserBelowTheUsersRoot) {
  test::TempMachine m;
  RegistryStore& reg = m.services().registry;
  RunDisplay display;
  UninstallEntry entry{"Acme Tool", "C:\\Users\\Me\\Programs\\Acme\\"};
  entry.scope = InstallScope::User;
  EXPECT_TRUE(RegisterUninstall(m.services(), entry, display));
  EXPECT_EQ(reg.QueryValue(RegRoot::CurrentUser, kKey, "QuietUninstallString"),
            (RegValue{REG_TYPE_SZ, "\"C:\\Users\\Me\\Programs\\Acme\\setup.exe\" /CURRENTUSER Acme Tool /VERYSILENT"}));
  EXPECT_FALSE(reg.KeyExists(RegRoot::LocalMachine, kKey));
  EXPECT_EQ(RegistrationKeyName("Acme Tool", InstallScope::User),
            "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\currentversion\\uninstall\\Acme Tool");
}

TEST(RegisterUninstall, KeyThatCannotBeOpenedIsPassedOver) {
  test::TempMachine m;
  // Refuses the first registry write. The call must still return normally, because an exception
  // would fail the test.
  m.machine().faults().FailNth(sim::FaultKind::RegistryWrite, 1, OsError::AccessDenied);
  RunDisplay display;
  RegisterUninstall(m.services(), {"Acme Tool", "C:\\Apps\\"}, display);
  EXPECT_FALSE(m.services().registry.KeyExists(RegRoot::LocalMachine, kKey));
}

}  // namespace
}  // namespace trevosa::install
