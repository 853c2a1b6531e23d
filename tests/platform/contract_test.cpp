// The platform contract: what the program relies on from files, profile files and the
// registry, checked on every back end. Where the simulated machine and Windows differ,
// the simulated machine is wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/backends.h"
#include "platform/shell_link_format.h"
#include "setup/registry.h"
#include "setup/window_routines.h"

namespace trevosa::test {
namespace {

// GoogleTest makes a new fixture object for every test, so each test starts with its own backend
// and an empty scratch folder, and both go when the test ends.
class Contract : public ::testing::TestWithParam<BackendKind> {
 protected:
  void SetUp() override { backend_ = GetParam().make(); }
  FileSystem& fs() { return backend_->files(); }
  Services& sv() { return backend_->services(); }
  // The scratch path ends in a backslash, so the name follows directly and S("") is the folder
  // itself.
  String S(const String& name) { return backend_->scratch() + name; }
  void Write(const String& path, const String& bytes) { fs().WriteWholeFile(path, bytes); }
  String Read(const String& path) { return fs().ReadWholeFile(path); }
  // A set, because the order in which a search returns names is not part of the contract. "." and
  // ".." are kept when the pattern matches them.
  std::set<String> Names(const String& pattern) {
    std::set<String> names;
    for (const auto& e : fs().FindFiles(pattern)) names.insert(e.name);
    return names;
  }
  std::unique_ptr<Backend> backend_;
};

// ---- files ----

TEST_P(Contract, FilesWriteReadSeekAndSize) {
  auto f = fs().CreateFile(S("data.bin"), FileShare::Exclusive);
  EXPECT_EQ(f->Write("hello world", 11), 11u);
  EXPECT_EQ(f->Size(), 11);
  EXPECT_EQ(f->Seek(6, SeekOrigin::Begin), 6);
  char buf[8] = {};
  // Eight bytes are asked for, but from position 6 of 11 just five are left. A short read, and
  // then a read of 0 at the end, are normal results and not errors.
  EXPECT_EQ(f->Read(buf, 8), 5u);
  EXPECT_EQ(String(buf, 5), "world");
  EXPECT_EQ(f->Read(buf, 8), 0u);
  // The file was opened for exclusive use, so it must be closed before Read can open it again.
  f.reset();
  EXPECT_EQ(Read(S("data.bin")), "hello world");
  EXPECT_EQ(fs().GetAttributes(S("data.bin")).value_or(0) & (faDirectory | faReadOnly), 0u);
}

TEST_P(Contract, CreateNewFileNeverOpensAnExistingFile) {
  auto f = fs().CreateNewFile(S("new.bat"));
  EXPECT_EQ(f->Write("mine", 4), 4u);
  // Closed first, so that the refusal below comes from the file's existence and not from a sharing
  // conflict.
  f.reset();
  try {
    fs().CreateNewFile(S("new.bat"));
    FAIL() << "created over an existing file";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Code(), OsError::AlreadyExists);
    EXPECT_EQ(e.Message(), "Cannot create file " + S("new.bat"));
  }
  EXPECT_EQ(Read(S("new.bat")), "mine");
  fs().CreateDirectory(S("taken"));
  // A folder of the same name blocks the new file as well.
  EXPECT_THROW(fs().CreateNewFile(S("taken")), EFCreateError);
}

TEST_P(Contract, MissingFilesAndFoldersFailWithTheirReason) {
  try {
    fs().OpenFile(S("absent.txt"), FileAccess::Read, FileShare::DenyNone);
    FAIL() << "opened a missing file";
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Code(), OsError::NotFound);
    EXPECT_EQ(e.Message(), "Cannot open file " + S("absent.txt"));
  }
  // Creating a file does not create the folders above it.
  EXPECT_THROW(fs().CreateFile(S("no\\such\\dir.txt"), FileShare::Exclusive), EFCreateError);
  EXPECT_FALSE(fs().GetAttributes(S("absent.txt")));
  // Deleting reports failure through its result, where opening and creating throw.
  EXPECT_FALSE(fs().DeleteFile(S("absent.txt")));
}

TEST_P(Contract, NamesAreFoundWithoutRegardToCaseAndKeepTheirCase) {
  fs().CreateDirectory(S("Sub Dir"));
  Write(S("Sub Dir\\MixedCase.TXT"), "x");
  EXPECT_EQ(Read(S("sub dir\\mixedcase.txt")), "x");
  // Search patterns ignore letter case too, while the name comes back as it was first spelled.
  EXPECT_EQ(Names(S("SUB DIR\\*.txt")), std::set<String>{"MixedCase.TXT"});
  Write(S("SUB DIR\\MIXEDCASE.txt"), "y");  // replaces the same file, keeps the first spelling
  EXPECT_EQ(Names(S("Sub Dir\\*.*")), (std::set<String>{".", "..", "MixedCase.TXT"}));
  EXPECT_EQ(Read(S("Sub Dir\\MixedCase.TXT")), "y");
}

TEST_P(Contract, ReadOnlyFilesCannotBeReplacedOrDeleted) {
  Write(S("ro.txt"), "keep");
  ASSERT_TRUE(fs().SetAttributes(S("ro.txt"), faReadOnly));
  EXPECT_TRUE(*fs().GetAttributes(S("ro.txt")) & faReadOnly);
  // Replacing and opening for writing depend on the back end, but the refused delete below is
  // expected on all of them.
  if (backend_->RefusesWritesToReadOnlyFiles()) {
    EXPECT_THROW(fs().CreateFile(S("ro.txt"), FileShare::Exclusive), EFCreateError);
    EXPECT_THROW(fs().OpenFile(S("ro.txt"), FileAccess::ReadWrite, FileShare::Exclusive), EFOpenError);
  }
  EXPECT_FALSE(fs().DeleteFile(S("ro.txt")));
  // Read straight after the failed delete, before another call can change the last error.
  EXPECT_EQ(fs().LastError(), OsError::AccessDenied);
  EXPECT_EQ(Read(S("ro.txt")), "keep");
  // Setting the archive mark replaces the read-only one, after which the same delete succeeds.
  ASSERT_TRUE(fs().SetAttributes(S("ro.txt"), faArchive));
  EXPECT_TRUE(fs().DeleteFile(S("ro.txt")));
}

TEST_P(Contract, SharingModesOfOpenFiles) {
  Write(S("shared.txt"), "abc");
  {
    // Exclusive shuts out even a reader that is itself willing to share everything, and a delete
    // as well.
    auto held = fs().OpenFile(S("shared.txt"), FileAccess::Read, FileShare::Exclusive);
    EXPECT_THROW(fs().OpenFile(S("shared.txt"), FileAccess::Read, FileShare::DenyNone), EFOpenError);
    EXPECT_FALSE(fs().DeleteFile(S("shared.txt")));
  }
  {
    // Two readers that both deny writing get along, since neither writes. A writer is then refused
    // because of what they deny, whatever it would share itself.
    auto reader = fs().OpenFile(S("shared.txt"), FileAccess::Read, FileShare::DenyWrite);
    auto second = fs().OpenFile(S("shared.txt"), FileAccess::Read, FileShare::DenyWrite);
    EXPECT_THROW(fs().OpenFile(S("shared.txt"), FileAccess::ReadWrite, FileShare::DenyNone), EFOpenError);
    EXPECT_THROW(fs().CreateFile(S("shared.txt"), FileShare::Exclusive), EFCreateError);
  }
  // Both blocks have closed their files by now, so nothing holds the file any more.
  EXPECT_TRUE(fs().DeleteFile(S("shared.txt")));
}

TEST_P(Contract, DirectoriesAndFind) {
  EXPECT_TRUE(fs().CreateDirectory(S("d")));
  EXPECT_FALSE(fs().CreateDirectory(S("d")));
  EXPECT_EQ(fs().LastError(), OsError::AlreadyExists);
  // The parent x does not exist, and CreateDirectory makes just the last level of a path.
  EXPECT_FALSE(fs().CreateDirectory(S("x\\y")));
  EXPECT_TRUE(*fs().GetAttributes(S("d")) & faDirectory);
  Write(S("d\\a.txt"), "1");
  Write(S("d\\b.dat"), "22");
  EXPECT_TRUE(fs().CreateDirectory(S("d\\inner")));
  EXPECT_EQ(Names(S("d\\*.*")), (std::set<String>{".", "..", "a.txt", "b.dat", "inner"}));
  EXPECT_EQ(Names(S("d\\*.txt")), std::set<String>{"a.txt"});
  // A question mark stands for one character, so b.dat matches and a.txt fails on its extension.
  EXPECT_EQ(Names(S("d\\?.dat")), std::set<String>{"b.dat"});
  // Searching in a missing folder gives an empty result instead of an exception.
  EXPECT_TRUE(Names(S("nowhere\\*.*")).empty());
  for (const auto& e : fs().FindFiles(S("d\\b.dat"))) EXPECT_EQ(e.size, 2);
  EXPECT_FALSE(fs().RemoveDirectory(S("d")));  // not empty
  EXPECT_TRUE(fs().DirectoryExists(S("d")));
  // An empty folder can be removed, which shows that the refusal above was about the contents.
  EXPECT_TRUE(fs().RemoveDirectory(S("d\\inner")));
}

TEST_P(Contract, MoveFileRenamesButNeverReplaces) {
  Write(S("from.txt"), "1");
  Write(S("taken.txt"), "2");
  // The refused move must leave both files as they were; the last two checks confirm it through
  // their contents.
  EXPECT_FALSE(fs().MoveFile(S("from.txt"), S("taken.txt")));
  EXPECT_TRUE(fs().MoveFile(S("from.txt"), S("to.txt")));
  EXPECT_FALSE(fs().FileExists(S("from.txt")));
  EXPECT_EQ(Read(S("to.txt")), "1");
  EXPECT_EQ(Read(S("taken.txt")), "2");
}

// The same clock reading has to come back. A conversion to or from UTC on one side alone would
// shift it by the zone's offset.
TEST_P(Contract, LastWriteTimeIsKeptAsLocalTime) {
  Write(S("t.txt"), "x");
  LocalDateTime when{2001, 2, 3, 4, 5, 6};
  ASSERT_TRUE(fs().SetLastWriteTime(S("t.txt"), when));
  EXPECT_EQ(fs().GetLastWriteTime(S("t.txt")), when);
}

TEST_P(Contract, FullPathsAndCurrentDirectory) {
  // On Windows the current directory belongs to the whole process, and a folder in use as such
  // cannot be removed. It is put back at the end so that the scratch folder can go.
  String saved = fs().GetCurrentDirectory();
  fs().CreateDirectory(S("cwd"));
  ASSERT_TRUE(fs().SetCurrentDirectory(S("cwd")));
  EXPECT_TRUE(SameTextAZ(fs().GetFullPathName("file.txt"), S("cwd\\file.txt")));
  // From cwd, the ".." steps back to the scratch folder, so the result has no cwd in it.
  EXPECT_TRUE(SameTextAZ(fs().GetFullPathName("..\\up.txt"), S("up.txt")));
  // A closing backslash survives the conversion.
  EXPECT_TRUE(SameTextAZ(fs().GetFullPathName(S("cwd\\")), S("cwd\\")));
  fs().SetCurrentDirectory(saved);
}

TEST_P(Contract, ShortPathsAreEightDotThreeAliases) {
  fs().CreateDirectory(S("A Long Folder Name"));
  Write(S("A Long Folder Name\\some long file.text"), "content");
  String full = S("A Long Folder Name\\some long file.text");
  String short_path = GetShortPath(fs(), full);
  // The remaining checks mean something only if a different, short spelling came back, so the test
  // stops here otherwise. A Windows volume that keeps no 8.3 names would stop it too.
  ASSERT_NE(short_path, full);
  String tail = short_path.substr(short_path.size() - ExtractFileName(short_path).size());
  EXPECT_EQ(tail.find(' '), String::npos);
  // Eight characters, a dot and three more make twelve.
  EXPECT_LE(tail.size(), 12u);
  EXPECT_EQ(Read(short_path), "content");
  // With no file to look up, the path is returned as it was given.
  EXPECT_EQ(GetShortPath(fs(), S("no such file.txt")), S("no such file.txt"));
}

// A program without long-path support reaches no path longer than MAX_PATH less its closing
// NUL: a file of 259 characters is made, nothing at 262. (Windows refuses a move to such a
// path too; Wine's MoveFileA makes it, so moves are left out here.)
TEST_P(Contract, PathsLongerThanWindowsTakesAreRefused) {
  // Padded so that the whole path has exactly 200 characters whatever the scratch folder's length.
  // That length must stay below 200, or the unsigned subtraction wraps round.
  const String folder = S(String(200 - S("").size(), 'd'));
  ASSERT_TRUE(fs().CreateDirectory(folder));
  // 200 for the folder, 1 for the backslash and 58 letters make 259.
  const String fits = folder + "\\" + String(259 - folder.size() - 1, 'f');
  ASSERT_EQ(fits.size(), 259u);
  Write(fits, "kept");
  EXPECT_EQ(Read(fits), "kept");
  // Here 61 letters bring the total to 262, past the limit for creating, looking up and making
  // folders alike.
  const String too_long = folder + "\\" + String(262 - folder.size() - 1, 'g');
  EXPECT_THROW(fs().CreateFile(too_long, FileShare::Exclusive), EFCreateError);
  EXPECT_FALSE(fs().GetAttributes(too_long));
  EXPECT_FALSE(fs().CreateDirectory(too_long));
  EXPECT_TRUE(fs().DeleteFile(fits));
  // A folder leaves room for an 8.3 name below it: 247 characters at most.
  const String folder_fits = folder + "\\" + String(247 - folder.size() - 1, 'e');
  // 200 + 1 + 46 letters make 247, the longest folder path taken.
  EXPECT_TRUE(fs().CreateDirectory(folder_fits));
  // One letter more gives 248, which is refused where the back end applies the limit.
  if (backend_->LimitsFolderPaths()) {
    EXPECT_FALSE(fs().CreateDirectory(folder + "\\" + String(248 - folder.size() - 1, 'h')));
  }
}

// ---- routines over files ----

TEST_P(Contract, CopyFileToADirectoryOrOverAFile) {
  Write(S("x.txt"), String(20000, 'q'));
  fs().CreateDirectory(S("b"));
  // The destination is an existing folder, so the copy goes inside it under the source's own name.
  CopyFileTo(fs(), S("x.txt"), S("b"));
  EXPECT_EQ(Read(S("b\\x.txt")), String(20000, 'q'));
  Write(S("other.txt"), "old");
  // Here the destination is an existing file, which is replaced as a whole: the size below is the
  // source's, not that of "old".
  CopyFileTo(fs(), S("x.txt"), S("other.txt"));
  EXPECT_EQ(Read(S("other.txt")).size(), 20000u);
}

TEST_P(Contract, CopyFileToFailuresNameTheFile) {
  Write(S("x.txt"), "1");
  try {
    // Folder b does not exist in this test either, yet the error must name the source: it is
    // opened before the destination is touched.
    CopyFileTo(fs(), S("nothere.txt"), S("b"));
    FAIL();
  } catch (const EFOpenError& e) {
    EXPECT_EQ(e.Message(), "Cannot open file " + S("nothere.txt"));
  }
  // Nothing exists under c\y.txt, so it is taken as a folder that does not exist.
  try {
    CopyFileTo(fs(), S("x.txt"), S("c\\y.txt"));
    FAIL();
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file " + S("c\\y.txt\\x.txt"));
  }
  Write(S("ro.txt"), "ro");
  fs().SetAttributes(S("ro.txt"), faReadOnly);
  // An existing read-only file is a file destination, so the copy fails when it tries to create it
  // anew.
  if (backend_->RefusesWritesToReadOnlyFiles()) {
    EXPECT_THROW(CopyFileTo(fs(), S("x.txt"), S("ro.txt")), EFCreateError);
  }
  fs().SetAttributes(S("ro.txt"), faArchive);
}

TEST_P(Contract, DeleteByMaskDeletesWhatItCanAndLeavesFolders) {
  fs().CreateDirectory(S("m"));
  fs().CreateDirectory(S("m\\sub"));
  for (const char* n : {"a.txt", "b.txt", "c.log", "ro.txt"}) Write(S("m\\") + n, "x");
  fs().SetAttributes(S("m\\ro.txt"), faReadOnly);
  // A read-only file that matches the mask is passed over without an error, and the other matches
  // still go.
  DeleteByMask(fs(), S("m\\"), "*.txt");
  EXPECT_EQ(Names(S("m\\*.*")), (std::set<String>{".", "..", "c.log", "ro.txt", "sub"}));
  // The mask *.* matches sub as well, but folders are left in place.
  DeleteByMask(fs(), S("m\\"), "*.*");
  EXPECT_EQ(Names(S("m\\*.*")), (std::set<String>{".", "..", "ro.txt", "sub"}));
  fs().SetAttributes(S("m\\ro.txt"), faArchive);
}

// ---- profile files ----

TEST_P(Contract, ProfileReads) {
  // Covers the forms a value may take: empty, padded with blanks, quoted, and numbers with and
  // without a hex prefix.
  Write(S("p.ini"),
        "[Main]\r\nempty=\r\n  spaced  =  some value  \r\nhex=0x1F\r\ndollar=$1F\r\nbad=1F\r\n"
        "two=2\r\nzero=0\r\nyes=yes\r\nquoted=\"in quotes\"\r\n[Other]\r\na=1\r\nb=\r\n");
  TIniFile ini(sv().profiles, S("p.ini"));
  struct Case {
    const char* key;
    const char* text;
    int32_t number;
  };
  // The default of -7 stands in no line of the file, so getting it back proves that the text was
  // not taken as a number. 0x1F and $1F both read as 31, whereas 1F without a prefix gives -7.
  const Case cases[] = {
      {"empty", "", -7},  {"spaced", "some value", -7}, {"hex", "0x1F", 31},     {"dollar", "$1F", 31},
      {"bad", "1F", -7},  {"two", "2", 2},              {"zero", "0", 0},        {"yes", "yes", -7},
      {"absent", "def", -7}, {"QUOTED", "in quotes", -7},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ini.ReadString("main", c.key, "def"), c.key == String("empty") ? "" : c.text) << c.key;
    EXPECT_EQ(ini.ReadInteger("MAIN", c.key, -7), c.number) << c.key;
  }
  EXPECT_TRUE(ini.ReadBool("Main", "two", false));
  EXPECT_FALSE(ini.ReadBool("Main", "zero", true));
  // The word yes is not a number, so ReadBool returns whichever default it is given. The two lines
  // together show that the text itself has no influence.
  EXPECT_TRUE(ini.ReadBool("Main", "yes", true));
  EXPECT_FALSE(ini.ReadBool("Main", "yes", false));
  EXPECT_EQ(ini.ReadString("Nowhere", "a", "d"), "d");
  // A missing file acts like a missing key: the default comes back and nothing is thrown.
  EXPECT_EQ(TIniFile(sv().profiles, S("none.ini")).ReadString("Main", "a", "d"), "d");

  TStringList names;
  // Planted to show that ReadSection clears the list before filling it. The count of 2 below would
  // otherwise be 3.
  names.Add("stale");
  ini.ReadSection("other", names);
  // The key b has an empty value and is still listed.
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Get(0), "a");
  EXPECT_EQ(names.Get(1), "b");
  // An unknown section also clears the list, so names of an earlier read cannot linger.
  ini.ReadSection("Nowhere", names);
  EXPECT_EQ(names.Count(), 0);
}

// Records such as the [Desktop] lines of install.cfg have no "=": the whole line is their name.
TEST_P(Contract, ProfileLinesWithoutEqualsAreKeyNames) {
  // The comment and the blank line give no names, and "k = v" gives k without its blank, which
  // leaves three.
  Write(S("r.ini"), "[Desktop]\r\nNotes,<InstallDir>\\n.exe,X,,X\r\n; a comment\r\nk = v\r\n\r\nC:\\tools\\prep.exe\r\n");
  TStringList names;
  TIniFile(sv().profiles, S("r.ini")).ReadSection("Desktop", names);
  ASSERT_EQ(names.Count(), 3);
  EXPECT_EQ(names.Get(0), "Notes,<InstallDir>\\n.exe,X,,X");
  EXPECT_EQ(names.Get(1), "k");
  EXPECT_EQ(names.Get(2), "C:\\tools\\prep.exe");
}

TEST_P(Contract, ProfileWritesCreateReplaceAndDelete) {
  TIniFile ini(sv().profiles, S("new.ini"));
  ini.WriteString("Sec", "Key", "one");
  // An empty value is stored as such: reading it gives "" and not the default, until DeleteKey
  // removes the key.
  ini.WriteString("Sec", "Other", "");
  // Differs from the first write in letter case alone, so it replaces that value. That is why the
  // section later counts two keys and not three.
  ini.WriteString("sec", "KEY", "two");
  ini.WriteString("Second", "k", "v");
  EXPECT_EQ(ini.ReadString("Sec", "key", "d"), "two");
  EXPECT_EQ(ini.ReadString("Sec", "Other", "d"), "");
  EXPECT_EQ(ini.ReadString("Second", "k", "d"), "v");
  TStringList names;
  ini.ReadSection("Sec", names);
  EXPECT_EQ(names.Count(), 2);
  ini.DeleteKey("Sec", "Other");
  EXPECT_EQ(ini.ReadString("Sec", "Other", "gone"), "gone");
  ini.EraseSection("Second");
  EXPECT_EQ(ini.ReadString("Second", "k", "gone"), "gone");
  // Erasing one section must leave the others alone.
  EXPECT_EQ(ini.ReadString("Sec", "Key", "d"), "two");
}

// A name without a folder is resolved against the Windows directory. Reading the value back
// through the full path proves that both names mean one file.
TEST_P(Contract, ProfileBareNamesLiveInTheWindowsDirectory) {
  String name = "trevosa_contract_test.ini";
  TIniFile(sv().profiles, name).WriteString("S", "k", "v");
  String full = GetWindowsDir(fs()) + "\\" + name;
  EXPECT_EQ(TIniFile(sv().profiles, full).ReadString("S", "k", "d"), "v");
  // This file lies outside the scratch folder, so the backend's cleanup would not remove it.
  fs().DeleteFile(full);
}

// Writing a profile does not make the missing folder; the failure shows up as an exception naming
// the full path.
TEST_P(Contract, ProfileWriteFailureNamesTheFile) {
  String path = S("missing dir\\x.ini");
  try {
    TIniFile(sv().profiles, path).WriteString("S", "k", "v");
    FAIL();
  } catch (const EIniFileException& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path);
  }
}

// ---- registry ----

TEST_P(Contract, RegistryKeysAndValues) {
  String base = backend_->scratch_key();
  TRegistry reg(sv().registry);
  // The second argument says whether a missing key may be created, so the same call fails with
  // false and succeeds with true.
  EXPECT_FALSE(reg.OpenKey(base + "\\App", false));
  ASSERT_TRUE(reg.OpenKey(base + "\\App", true));
  reg.WriteString("Name", "Value");
  // An empty name addresses the key's default value.
  reg.WriteString("", "default");
  EXPECT_EQ(reg.ReadString("NAME"), "Value");
  // A value that does not exist reads as an empty string and does not throw.
  EXPECT_EQ(reg.ReadString("absent"), "");
  ASSERT_TRUE(reg.OpenKey("Child\\Grand", true));  // relative to the current key
  reg.WriteString("x", "y");
  reg.CloseKey();
  // A leading backslash starts from the root again instead of from the current key. Letter case
  // does not matter on the way.
  ASSERT_TRUE(reg.OpenKey("\\" + base + "\\app\\CHILD\\grand", false));
  EXPECT_EQ(reg.ReadString("X"), "y");
  reg.CloseKey();
  // Deletes the key together with everything below it, which the check for Child confirms. A
  // second delete finds nothing and returns false.
  EXPECT_TRUE(reg.DeleteKey(base + "\\App"));
  EXPECT_FALSE(reg.KeyExists(base + "\\App\\Child"));
  EXPECT_FALSE(reg.DeleteKey(base + "\\App"));
}

TEST_P(Contract, RegistryReadOfANonStringValueFails) {
  String base = backend_->scratch_key();
  ASSERT_TRUE(sv().registry.CreateKey(RegRoot::CurrentUser, base));
  // The number 5 as four bytes, lowest first. The length is given because the data holds zero
  // bytes, at which a plain C string would end.
  ASSERT_TRUE(sv().registry.SetValue(RegRoot::CurrentUser, base, "Number", RegValue{REG_TYPE_DWORD, String("\x05\0\0\0", 4)}));
  TRegistry reg(sv().registry);
  ASSERT_TRUE(reg.OpenKey(base, false));
  try {
    reg.ReadString("Number");
    FAIL();
  } catch (const ERegistryException& e) {
    EXPECT_EQ(e.Message(), "Invalid data type for 'Number'");
  }
  // The failed read has left the value alone, and the raw query still delivers its type and all
  // four bytes.
  auto raw = sv().registry.QueryValue(RegRoot::CurrentUser, base, "number");
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->type, REG_TYPE_DWORD);
  EXPECT_EQ(raw->data, String("\x05\0\0\0", 4));
}

TEST_P(Contract, RegIniFileSectionsAreSubkeys) {
  String base = backend_->scratch_key();
  // A section becomes a subkey of the path given here, so Sect is stored at Ini\Sect below the
  // scratch key.
  TRegIniFile ini(sv().registry, base + "\\Ini");
  EXPECT_EQ(ini.ReadString("Sect", "Ident", "def"), "def");
  ini.WriteString("Sect", "Ident", "v1");
  EXPECT_EQ(ini.ReadString("SECT", "ident", "def"), "v1");
  EXPECT_TRUE(sv().registry.KeyExists(RegRoot::CurrentUser, base + "\\Ini\\Sect"));
  ini.EraseSection("Sect");
  EXPECT_EQ(ini.ReadString("Sect", "Ident", "def"), "def");
}

TEST_P(Contract, RegIniFileUnderLocalMachineTakesSectionsFromTheRoot) {
  String base = backend_->scratch_key();
  TRegIniFile ini(sv().registry, "Ignored\\Base");
  // After this change of root the constructor's path no longer counts, and section names are
  // complete paths from the root. The check for Ignored\Base below would catch a write that still
  // used it.
  ini.SetRootKey(RegRoot::LocalMachine);
  ini.WriteString(base + "\\Uninstall\\My App", "DisplayName", "My App");
  EXPECT_EQ(ini.ReadString(base + "\\uninstall\\my app", "displayname", "d"), "My App");
  auto v = sv().registry.QueryValue(RegRoot::LocalMachine, base + "\\Uninstall\\My App", "DisplayName");
  ASSERT_TRUE(v);
  EXPECT_EQ(v->type, REG_TYPE_SZ);
  EXPECT_FALSE(sv().registry.KeyExists(RegRoot::LocalMachine, "Ignored\\Base\\" + base));
  ini.EraseSection(base + "\\Uninstall\\My App");
  EXPECT_FALSE(sv().registry.KeyExists(RegRoot::LocalMachine, base + "\\Uninstall\\My App"));
  // Erasing the section removes My App but not the keys above it. The backend clears its scratch
  // key under the current user alone, so what was made under the local machine, and the
  // constructor's path, is removed here.
  sv().registry.DeleteKey(RegRoot::LocalMachine, base);
  sv().registry.DeleteKey(RegRoot::CurrentUser, "Ignored");
}

TEST_P(Contract, ShellFolderFromTheRegistryKey) {
  // Every machine here has the Shell Folders key; the folder it names ends in a backslash.
  String desktop = GetShellFolder(sv(), sfDesktop);
  // A drive, a colon, a backslash and at least one more character. Stopping here also keeps back()
  // off an empty string.
  ASSERT_GE(desktop.size(), 4u);
  EXPECT_EQ(desktop.back(), '\\');
  EXPECT_NE(desktop, "\\");
  const String local = GetShellFolder(sv(), sfLocalAppData);
  ASSERT_GE(local.size(), 4u);
  EXPECT_EQ(local.back(), '\\');
  // The folder named by the registry must really exist, not just be well formed.
  EXPECT_TRUE(fs().DirectoryExists(local)) << local;
}

// ---- shell links ----

// Whatever writes the .lnk file (IShellLinkA or the simulated machine), our reader finds the
// target, working directory and icon that were given.
TEST_P(Contract, ShellLinksReadBackWithTheirTargetWorkingDirectoryAndIcon) {
  Write(S("tool.exe"), "MZ");
  Write(S("tool.ico"), "icon");
  // The cases vary the icon: the default index, an index other than 0, and no icon at all, which
  // must read back as empty.
  const ShellLink cases[] = {
      {S("tool.exe"), backend_->scratch(), S("tool.ico"), 0},
      {S("tool.exe"), backend_->scratch(), S("tool.ico"), 2},
      {S("tool.exe"), backend_->scratch(), "", 0},
  };
  for (const ShellLink& link : cases) {
    SCOPED_TRACE(link.icon_location + " " + std::to_string(link.icon_index));
    // All cases save to the same name, so from the second one on the save has to replace an
    // existing link.
    ASSERT_TRUE(sv().shell.SaveShellLink(S("Tool.lnk"), link));
    ShellLinkFile read = DecodeShellLink(Read(S("Tool.lnk")));
    // Letter case is ignored, since the writer may spell a path differently from what it was
    // given.
    EXPECT_TRUE(SameTextAZ(read.link.target, link.target)) << read.link.target;
    EXPECT_TRUE(SameTextAZ(read.link.working_directory, link.working_directory)) << read.link.working_directory;
    EXPECT_TRUE(SameTextAZ(read.link.icon_location, link.icon_location)) << read.link.icon_location;
    EXPECT_EQ(read.link.icon_index, link.icon_index);
  }
}

TEST_P(Contract, ShellLinkIntoAMissingFolderIsNotSaved) {
  Write(S("tool.exe"), "MZ");
  EXPECT_FALSE(sv().shell.SaveShellLink(S("absent\\Tool.lnk"), {S("tool.exe"), backend_->scratch(), "", 0}));
  // The failed save must not have made the missing folder either.
  EXPECT_FALSE(fs().DirectoryExists(S("absent")));
}

// A batch file is read in the console's code page (the OEM one, 437 on a US English Windows),
// not in the ANSI one: letters beyond ASCII are spelled anew, and one it lacks cannot be.
TEST_P(Contract, BatchFileTextIsInTheConsolesCodePage) {
  // Plain ASCII has the same bytes in both code pages and passes through unchanged.
  EXPECT_EQ(sv().shell.BatchFileText("rd \"C:\\My Apps\"\r\n"), "rd \"C:\\My Apps\"\r\n");
  // The literals are split because b and e are hex digits: written together, they would be read as
  // part of the escape before them.
  EXPECT_EQ(sv().shell.BatchFileText("Caf\xE9 \xDC" "ber"), "Caf\x82 \x9A" "ber");
  // A character the console's code page lacks gives no text at all, so a path is never silently
  // changed into another one.
  EXPECT_EQ(sv().shell.BatchFileText("\x80"), std::nullopt);  // the euro sign
}

// ---- named mutexes ----

TEST_P(Contract, ANamedMutexIsHeldByOneAtATime) {
  // Unique to this backend's run: its scratch folder's name.
  const String name = "Trevosa contract " + ExtractFileName(ExcludeTrailingBackslash(backend_->scratch()));
  std::unique_ptr<HeldMutex> first = sv().mutexes.Claim(name);
  ASSERT_NE(first, nullptr);
  // A second claim yields null while the first holder lives, even within the same process, and
  // does not wait.
  EXPECT_EQ(sv().mutexes.Claim(name), nullptr);
  std::unique_ptr<HeldMutex> other = sv().mutexes.Claim(name + " 2");
  EXPECT_NE(other, nullptr);
  // Destroying the holder gives up the mutex, after which the name can be claimed again.
  first.reset();
  EXPECT_NE(sv().mutexes.Claim(name), nullptr);
}

// Runs each test once per backend. The backend's name ends the test's name, so it must consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Backends, Contract, ::testing::ValuesIn(AllBackends()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace trevosa::test
