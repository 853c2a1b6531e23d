/*
 * Moves a whole text file into or out of a string list, leaving line splitting and joining to
 * TStringList.
 */
#include "platform/text_files.h"

namespace trevosa {

void LoadStringList(FileSystem& files, const String& path, TStringList& list) {
  list.SetText(files.ReadWholeFile(path));
}

void SaveStringList(FileSystem& files, const String& path, const TStringList& list) {
  files.WriteWholeFile(path, list.Text());
}

}  // namespace trevosa
