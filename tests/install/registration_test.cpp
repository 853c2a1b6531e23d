#include <gtest/gtest.h>

#include "install/uninstall_registration.h"
#include "support/temp_machine.h"

namespace trevosa::install {
namespace {

const char kKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Acme Tool";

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
  reg.SetValue(RegRoot::LocalMachine, kKey, "Publisher", {REG_TYPE_SZ, "Acme"});
  RunDisplay display;
  RegisterUninstall(m.services(), "C:\\Program Files\\Acme\\", "Acme Tool", display);
  EXPECT_EQ(Value(reg, "DisplayName"), "Acme Tool");
  EXPECT_EQ(Value(reg, "UninstallString"), "\"C:\\Program Files\\Acme\\setup.exe\" Acme Tool");
  EXPECT_EQ(Value(reg, "Publisher"), "Acme");
}

TEST(RegisterUninstall, KeyThatCannotBeOpenedIsPassedOver) {
  test::TempMachine m;
  m.machine().faults().FailNth(sim::FaultKind::RegistryWrite, 1, OsError::AccessDenied);
  RunDisplay display;
  RegisterUninstall(m.services(), "C:\\Apps\\", "Acme Tool", display);
  EXPECT_FALSE(m.services().registry.KeyExists(RegRoot::LocalMachine, kKey));
}

}  // namespace
}  // namespace trevosa::install
