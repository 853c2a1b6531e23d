/*
 * Stops an install that has no first segment to read, choosing the message by whether the command
 * line named a title or a directory.
 */
#include "app/segment_set_check.h"

#include "app/program_start.h"

namespace trevosa::app {

String NoUninstallInformationText(const String& title) {
  return "No uninstall information was found for \"" + title + "\".";
}

String SetupFilesMissingText(const String& first_segment) {
  return "The setup files were not found: " + first_segment + " is missing.";
}

bool SegmentSetBesideProgram(Services& services, TRunState& state, const std::vector<String>& args) {
  const String first_segment = IncludeTrailingBackslash(state.SourceDir) + kFirstSegmentName;
  if (services.files.FileExists(first_segment)) return true;
  // Program start takes a command line ending in a backslash or a colon as a source directory.
  const String joined = JoinArguments(args);
  // ExtractFileName is empty for "D:\", so that reports missing files; "My App" reports missing
  // uninstall information.
  const bool names_title = !joined.empty() && !ExtractFileName(joined).empty();
  const String text = names_title ? NoUninstallInformationText(joined) : SetupFilesMissingText(first_segment);
  state.Log.Write("Stopped: " + text);
  // Logged and marked before the box, because a scripted box wait can leave by throwing
  // ScriptStop.
  state.RunFailed = true;
  services.dialogs.MessageBox(text, kInstallTitle, MsgButtons::OK);
  return false;
}

}  // namespace trevosa::app
