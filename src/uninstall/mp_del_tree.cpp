/*
 * Walks a directory depth first, deleting files and links as it meets them and a directory only
 * after its contents. DeleteTree prepares the walk and hands the trimmed path to the recursive
 * DeleteDirTree, with problems going through Report. RemoveTree wraps this in one call that shows
 * no messages and drops the result.
 */
#include "uninstall/mp_del_tree.h"

namespace trevosa::uninstall {

bool TMPDelTree::DeleteTree() {
  message_shown_ = false;
  files_.SetCurrentDirectory(files_.GetCurrentDirectory() + "\\..");
  // DeleteDirTree adds its own backslash, so "C:\Work\" must come in as "C:\Work".
  if (EndsWith(path_, "\\")) path_.pop_back();
  if (!files_.DirectoryExists(path_)) {
    Report("The directory %s doesn't exist", path_);
    return true;
  }
  return DeleteDirTree(path_);
}

bool TMPDelTree::DeleteDirTree(const String& directory) {
  bool result = true;
  const String d = directory + "\\";
  for (const FindData& entry : files_.FindFiles(d + "*.*")) {
    if (entry.attributes & faDirectory) {
      if (entry.name == "." || entry.name == "..") continue;
      if (entry.attributes & faReparsePoint) {
        // A junction is removed as a link; what it points at is not part of this tree.
        if (!files_.RemoveDirectory(d + entry.name)) {
          Report("Cannot delete directory %s", d + entry.name);
          result = false;
        }
        continue;
      }
      // A failure below does not stop this walk: the directory just cannot go at the end.
      result = DeleteDirTree(d + entry.name);
      continue;
    }
    const String file = d + entry.name;
    if (OnProcessFile) {
      bool cancel = false;
      OnProcessFile(*this, file, entry, cancel);
      if (cancel) {
        Report("DelTree aborted by user !", String());
        return false;
      }
    }
    // Windows refuses to delete a read-only file, so the attributes are cleared first.
    files_.SetAttributes(file, faNormal);
    if (!files_.DeleteFile(file)) {
      Report("Cannot delete file %s", file);
      return false;
    }
  }
  files_.SetAttributes(directory, faNormal);
  if (!files_.RemoveDirectory(directory)) {
    Report("Cannot delete directory %s", directory);
    result = false;
  }
  return result;
}

void TMPDelTree::Report(const String& format, const String& argument) {
  if (verbose_ && !message_shown_) dialogs_.MessageBox(FormatMessage(format, argument), "", MsgButtons::OK);
  // Set even when nothing was shown; DeleteTree clears it for the next removal.
  message_shown_ = true;
}

void RemoveTree(Services& services, const String& dir) {
  TMPDelTree tree(services.files, services.dialogs);
  tree.SetPath(dir);
  tree.DeleteTree();
}

}  // namespace trevosa::uninstall
