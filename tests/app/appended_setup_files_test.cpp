// The setup files a program carries, seen in its source folder: each part reads as its file,
// setup.exe as the program's image without its certificate entry, and no part can be changed.
#include <gtest/gtest.h>

#include "app/appended_setup_files.h"
#include "support/temp_machine.h"
#include "support/tool_run.h"

namespace trevosa::app {
namespace {

const String kDir = "C:\\Dist\\";

// Gives each test a machine of its own and a real DLL image to stand as the program, since its PE
// headers have to be readable. A test writes setup.exe through files() and then looks at it
// through the opened object.
class AppendedSetupFilesTest : public testing::Test {
 protected:
  void SetUp() override {
    image_ = test::ReadHostBytes(test::SourcePath("tests/data/pe/orbitrt-1.dll"));
    // A fatal failure in SetUp keeps the test body from running, so no test goes on with an empty
    // image.
    ASSERT_FALSE(image_.empty());
    files().CreateDirectory("C:\\Dist");
  }
  FileSystem& files() { return machine_.files(); }
  // The program: image, table and parts, then what a signature adds.
  void WriteProgram(const String& image, const String& after = String()) {
    // The sizes in the table must match the bytes that follow it, in the same order and without a
    // gap: 3 for "cfg", 4 for "SSeg".
    files().WriteWholeFile(kDir + "setup.exe", image + EncodeAppendedTable({{"install.cfg", 3}, {"disk.001", 4}}) +
                                                   "cfg" + "SSeg" + after);
  }

  test::TempMachine machine_;
  String image_;
};

TEST_F(AppendedSetupFilesTest, PartsAndTheImageReadAsFilesBesideTheProgram) {
  WriteProgram(image_);
  auto appended = OpenAppendedSetupFiles(files(), kDir + "setup.exe", kDir);
  ASSERT_TRUE(appended);
  EXPECT_FALSE(appended->FileExists(kDir + "disk.001")) << "nothing is shown before the table is read";
  appended->Load();
  EXPECT_EQ(appended->ReadWholeFile(kDir + "install.cfg"), "cfg");
  EXPECT_EQ(appended->ReadWholeFile("c:\\dist\\DISK.001"), "SSeg") << "names compare as Windows compares them";
  EXPECT_EQ(appended->ReadWholeFile(kDir + "setup.exe"), image_);
  EXPECT_FALSE(appended->FileExists(kDir + "finstall.cfg"));
  EXPECT_FALSE(appended->FileExists("C:\\Other\\disk.001"));
}

TEST_F(AppendedSetupFilesTest, TheImageGoesWithoutTheSignaturesEntry) {
  String signed_image = image_;
  const auto layout = ReadPeLayout(signed_image);
  // Position 0 counts as no entry; going on with it would overwrite the first 8 bytes of the
  // image.
  ASSERT_TRUE(layout && layout->certificate_entry_at);
  // The length is given because the bytes contain zeros, at which a plain C string would end. The
  // second half is 0x80 in little-endian order, the length of the run of 'S' written behind the
  // parts.
  const String entry("\x10\x20\x00\x00\x80\x00\x00\x00", 8);  // a table past the setup data
  signed_image.replace(layout->certificate_entry_at, 8, entry);
  WriteProgram(signed_image, String(0x80, 'S'));
  auto appended = OpenAppendedSetupFiles(files(), kDir + "setup.exe", kDir);
  ASSERT_TRUE(appended);
  appended->Load();
  EXPECT_EQ(appended->ReadWholeFile(kDir + "setup.exe"), image_);
}

TEST_F(AppendedSetupFilesTest, PartsCannotBeChangedAndEverythingElsePassesThrough) {
  WriteProgram(image_);
  auto appended = OpenAppendedSetupFiles(files(), kDir + "setup.exe", kDir);
  appended->Load();
  EXPECT_FALSE(appended->DeleteFile(kDir + "install.cfg"));
  EXPECT_EQ(appended->LastError(), OsError::AccessDenied);
  EXPECT_FALSE(appended->MoveFile(kDir + "disk.001", kDir + "x"));
  EXPECT_THROW(appended->CreateFile(kDir + "install.cfg", FileShare::Exclusive), EFCreateError);
  EXPECT_THROW(appended->OpenFile(kDir + "disk.001", FileAccess::Write, FileShare::Exclusive), EFOpenError);
  // notes.txt is not in the table, so the write has to reach the underlying files, where the next
  // line looks for it.
  appended->WriteWholeFile(kDir + "notes.txt", "mine");
  EXPECT_EQ(files().ReadWholeFile(kDir + "notes.txt"), "mine");
  EXPECT_TRUE(appended->DeleteFile(kDir + "notes.txt"));
  EXPECT_TRUE(files().FileExists(kDir + "setup.exe"));
}

TEST_F(AppendedSetupFilesTest, AProgramWithNothingAppendedOrNoneAtAllHasNoSetupFiles) {
  files().WriteWholeFile(kDir + "setup.exe", image_);
  EXPECT_FALSE(OpenAppendedSetupFiles(files(), kDir + "setup.exe", kDir));
  EXPECT_FALSE(OpenAppendedSetupFiles(files(), kDir + "missing.exe", kDir));
}

TEST_F(AppendedSetupFilesTest, ADamagedTableIsSaidWhenRead) {
  WriteProgram(image_);
  String bytes = files().ReadWholeFile(kDir + "setup.exe");
  // Takes 2 of the 4 bytes of disk.001, so the table promises more than the file holds. Opening
  // still succeeds; the mismatch comes out in Load.
  bytes.resize(bytes.size() - 2);
  files().WriteWholeFile(kDir + "setup.exe", bytes);
  auto appended = OpenAppendedSetupFiles(files(), kDir + "setup.exe", kDir);
  ASSERT_TRUE(appended);
  EXPECT_THROW(appended->Load(), EAppendedPartsError);
}

}  // namespace
}  // namespace trevosa::app
