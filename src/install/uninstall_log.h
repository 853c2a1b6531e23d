// The writer of the uninstall log (uninstaller.cfg), an INI file of key lines.
//
// The log is kept in memory with an index per section and written out as a whole. Writing
// every entry through the profile service would re-read and rewrite the file once per entry,
// which makes an install of thousands of files quadratic. The text on disk is what the profile
// service would have written for the same sequence of writes: sections and keys in the order
// they were first written, a key written again keeps its line, a blank line between sections.
//
// When the text reaches the disk: every kBatchEntries new entries, or once the log has grown by
// an eighth since the last write, whichever comes later (so the writes add up to a few times the
// final size however long the log gets); whenever the run calls Flush (at the end of each
// phase, and before an error that ends the run is reported); and at Close. A crash in the middle
// of a phase therefore loses at most the entries of one batch; files copied in that window are
// left behind by the uninstaller, none of the user's files is ever named by mistake.
#pragma once

#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace trevosa::install {

class UninstallLog {
 public:
  static constexpr size_t kBatchEntries = 64;

  explicit UninstallLog(FileSystem& files) : files_(files) {}

  // Starts an empty log for path; nothing is written until the first entries are flushed.
  void Open(const String& path);
  bool IsOpen() const { return open_; }
  const String& Path() const { return path_; }

  // key=value in section. Sections and keys compare without regard to letter case, as in the
  // profile service; a key already present keeps its place and takes the new value. A key
  // holding "=" is refused (EIniFileException): read back, it would end there.
  void Write(const String& section, const String& key, const String& value = String());
  bool Contains(const String& section, const String& key) const;

  // Writes the whole log to its file. Throws EIniFileException "Unable to write to <path>".
  void Flush();
  // Flushes and ends the log.
  void Close();

  // The file's text as Flush writes it.
  String Text() const;

 private:
  struct Section {
    String name;
    std::vector<std::pair<String, String>> entries;
    std::unordered_map<String, size_t> index;  // upper-case key -> entry
  };
  void MaybeFlush();

  FileSystem& files_;
  String path_;
  bool open_ = false;
  std::vector<Section> sections_;
  std::unordered_map<String, size_t> section_index_;  // upper-case name -> section
  size_t entries_ = 0;
  size_t entries_on_disk_ = 0;
  bool dirty_ = false;
};

}  // namespace trevosa::install
