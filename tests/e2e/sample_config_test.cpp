// The sample distribution loads: every section of install.cfg and finstall.cfg reaches the run
// state and the window, and every payload file is used by the configuration.
#include <gtest/gtest.h>

#include <set>

#include "e2e/sample_distribution.h"
#include "e2e/setup_window_fixture.h"
#include "support/temp_machine.h"

namespace trevosa::test {
namespace {

namespace fs = std::filesystem;

const String kInstallDir = "C:\\Program Files\\Orbit Labs\\Orbit Notes\\";

std::vector<String> Entries(const TStringList& list) {
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Get(i));
  return out;
}

class SampleDistribution : public ::testing::Test {
 protected:
  void SetUp() override {
    PlaceDistribution(machine_.machine(), kSampleSourceDir);
    window_ = std::make_unique<SetupWindow>(machine_.machine(), kSampleSourceDir, ui::StartInfo{{}, false, ""});
    window_->screen().SetExpanderRunner(&expander_);
    window_->Start();
  }

  TempMachine machine_;
  PlacedPayloadExpander expander_{machine_.machine()};
  std::unique_ptr<SetupWindow> window_;
};

TEST_F(SampleDistribution, ScreenSectionReachesTheWindow) {
  ui::TDisplayScreen& s = window_->screen();
  EXPECT_EQ(s.TextInfo1->Caption(), "Orbit Notes");
  EXPECT_EQ(s.TextInfo2->Caption(), "Version 2.0");
  EXPECT_EQ(s.TextInfo4->Caption(), "Copyright (c) Orbit Labs");
  EXPECT_EQ(s.SetupScreen->BackGroundEffect(), ui::bdVertOut);
  EXPECT_EQ(s.SetupScreen->Bitmap().Width(), 64);
  EXPECT_TRUE(s.ImageHolder1->Visible());
  EXPECT_EQ(s.LogoImage->Picture().Kind(), ui::PictureKind::pkGif);
  EXPECT_EQ(s.LogoImage->Picture().FrameCount(), 2);
  EXPECT_TRUE(s.reboot->Visible());
  EXPECT_TRUE(s.LaunchItOption->Checked());
  EXPECT_EQ(s.LaunchIt->Caption(), "<InstallDir>\\bin\\orbit.exe");
  EXPECT_EQ(s.CreateFolder->Caption(), "Orbit Labs\\Orbit Notes");
  // The registry lookup finds nothing on a fresh machine: the fallback below Program Files.
  EXPECT_EQ(s.Main_Dir->Text(), kInstallDir);
  // "ReStart Option" and a licence: the wizard starts on the welcome page.
  EXPECT_EQ(s.Notebook1->PageIndex(), ui::kWelcomePage);
  EXPECT_FALSE(s.NoLicense());
}

TEST_F(SampleDistribution, ListsHoldEverySection) {
  TRunState& st = window_->state();
  EXPECT_EQ(Entries(st.AutoexecLines), std::vector<String>{"SET ORBIT"});
  ASSERT_EQ(st.IniRegEntries.Count(), 6);
  EXPECT_EQ(st.IniRegEntries.Get(3), "hkey_local_machine\\Software\\Orbit Labs,Licence,Owner,Demo User");
  ASSERT_EQ(st.DesktopEntries.Count(), 3);
  EXPECT_EQ(Entries(st.LaunchList), std::vector<String>{st.WorkDir + "\\Orbit\\tools\\prepare.exe"});

  const String d = kInstallDir, w = "C:\\WINDOWS\\";
  const std::vector<String> targets = {
      d + "bin\\orbit.exe", d + "bin\\notes.dll", d + "orbit.ico", d + "readme.txt",
      d + "docs\\readme.txt", d + "docs\\guide\\intro.txt", d + "docs\\guide\\shortcuts.txt",
      d + "config\\settings.ini", d + "config\\settings.ini", d + "data\\", d + "data\\cache\\",
      "C:\\Program Files\\Orbit Shared\\common.txt", w + "System\\orbitrt.dll", w + "Fonts\\orbit.fon"};
  EXPECT_EQ(Entries(st.TargetDirList), targets);
  ASSERT_EQ(st.SourceFileList.Count(), static_cast<int>(targets.size()));
  EXPECT_EQ(st.SourceFileList.Get(9), st.WorkDir);
  EXPECT_EQ(st.SourceFileList.Get(8), st.WorkDir + "Orbit\\config\\site\\settings.ini");
}

// Every source the configuration names lies in the payload, and every payload file is named:
// the sample carries nothing unused and misses nothing.
TEST_F(SampleDistribution, PayloadMatchesTheConfiguration) {
  TRunState& st = window_->state();
  FileSystem& files = machine_.files();
  std::set<String> named;
  for (int i = 0; i < st.SourceFileList.Count(); ++i)
    if (st.SourceFileList.Get(i) != st.WorkDir) named.insert(st.SourceFileList.Get(i));
  for (const String& file : {st.WorkDir + st.LogoFile, st.WorkDir + st.BitmapFile, st.WorkDir + "license.txt",
                             st.WorkDir + "Orbit\\tools\\prepare.exe"})
    named.insert(file);
  for (const String& file : named) EXPECT_TRUE(files.FileExists(file)) << file;

  std::set<String> payload;
  const fs::path root = SampleDistributionDir() / "payload";
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file()) continue;
    String windows = st.WorkDir;
    for (const auto& part : entry.path().lexically_relative(root)) windows += part.string() + "\\";
    payload.insert(windows.substr(0, windows.size() - 1));
  }
  EXPECT_EQ(payload, named);
}

// Packed small, the payload spans several segments: the expander has disks to change.
TEST(SampleSegments, SpanSeveralSegments) {
  TempMachine machine;
  PlaceDistribution(machine.machine(), kSampleSourceDir);
  EXPECT_GE(PlaceSegments(machine.machine(), kSampleSourceDir, 1024), 3);
  EXPECT_TRUE(machine.files().FileExists(String(kSampleSourceDir) + "disk.003"));
}

}  // namespace
}  // namespace trevosa::test
