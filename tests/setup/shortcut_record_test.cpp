/*
 * Gives comma-separated shortcut records to ShortcutRecordProblem and compares the whole message
 * it returns; a record that can be made gives no message.
 */
#include <gtest/gtest.h>

#include "setup/shortcut_record.h"

namespace trevosa {
namespace {

// Fields: name, target, Start menu, desktop, Quick Launch, icon source, folder, icon file.
TEST(ShortcutRecord, ANameOrFolderThatWouldPutTheLinkElsewhereIsRefused) {
  // An empty second string means the record is accepted. A backslash is refused in the name but
  // parts the folders in the folder field, where ".." and ":" are refused instead. Device names
  // are matched in either letter case and with an extension, so both "con" and "NUL.txt" fail.
  // With an empty name there is nothing to call the shortcut by, so that message quotes the
  // section and the whole record.
  const std::pair<const char*, const char*> cases[] = {
      {"Orbit Notes,<InstallDir>\\orbit.exe,X,X,,C:\\Orbit\\orbit.exe,Orbit Labs\\Orbit Notes,orbit.ico", ""},
      {"Read Me,<InstallDir>\\readme.txt,,X,,,,", ""},
      {"Orbit. Notes!,<InstallDir>\\orbit.exe,X,,,,Labs (2) & Co.,", ""},
      {"Orbit: Notes,<InstallDir>\\orbit.exe,X,,,,Orbit Labs,",
       "The shortcut \"Orbit: Notes\" cannot be made: its name holds \":\", which Windows does not allow in a file "
       "name."},
      {"What?,<InstallDir>\\orbit.exe,X,,,,,",
       "The shortcut \"What?\" cannot be made: its name holds \"?\", which Windows does not allow in a file name."},
      {"..\\..\\Escape,<InstallDir>\\orbit.exe,X,,,,,",
       "The shortcut \"..\\..\\Escape\" cannot be made: its name holds \"\\\", which would put it in another folder."},
      {"AC/DC,<InstallDir>\\orbit.exe,X,,,,,",
       "The shortcut \"AC/DC\" cannot be made: its name holds \"/\", which would put it in another folder."},
      {"con,<InstallDir>\\orbit.exe,X,,,,,",
       "The shortcut \"con\" cannot be made: its name holds \"con\", a device name that Windows reserves."},
      {"Tool,<InstallDir>\\orbit.exe,X,,,,Acme\\..\\..\\..\\Desktop,",
       "The shortcut \"Tool\" cannot be made: its folder Acme\\..\\..\\..\\Desktop climbs out of the folder it belongs "
       "in."},
      {"Tool,<InstallDir>\\orbit.exe,X,,,,Acme:Labs,",
       "The shortcut \"Tool\" cannot be made: its folder Acme:Labs holds \":\", which Windows does not allow in a folder "
       "name."},
      {"Tool,<InstallDir>\\orbit.exe,X,,,,Acme\\NUL.txt,",
       "The shortcut \"Tool\" cannot be made: its folder Acme\\NUL.txt holds \"NUL.txt\", a device name that Windows "
       "reserves."},
      {",<InstallDir>\\orbit.exe,X,,,,,", "A shortcut of [Desktop] (,<InstallDir>\\orbit.exe,X,,,,,) cannot be made: its "
                                          "name is empty."},
  };
  // No problem comes back as an empty optional, which value_or turns into the empty string used in
  // the table.
  for (const auto& [record, problem] : cases)
    EXPECT_EQ(ShortcutRecordProblem(record).value_or(""), problem) << record;
}

}  // namespace
}  // namespace trevosa
