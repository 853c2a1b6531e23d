#include "uninstall/self_delete_batch.h"

namespace trevosa::uninstall {

namespace {

constexpr int kBatchNames = 100;

// A name as one word for the command interpreter: % doubled (batch files expand it even in
// quotes), quotes around a name with a blank or an operator character.
String BatchWord(const String& name) {
  String word;
  for (char c : name) {
    word.push_back(c);
    if (c == '%') word.push_back('%');
  }
  if (name.find_first_of(" \t&|<>^(),;=!") != String::npos) word = "\"" + word + "\"";
  return word;
}

}  // namespace

std::vector<String> SelfDeleteBatchLines(const String& installed_dir, size_t created_parents) {
  if (installed_dir.size() < 3 || installed_dir[1] != ':' || installed_dir[2] != '\\') return {};
  const String short_dir = installed_dir.back() == '\\' ? installed_dir : installed_dir + '\\';
  // The drive text is the part before the first backslash; each later part that a backslash
  // ends is a directory name.
  const String drive = short_dir.substr(0, 2);
  std::vector<String> dirs;
  size_t start = 3;
  for (size_t p; (p = short_dir.find('\\', start)) != String::npos; start = p + 1)
    if (p > start) dirs.push_back(short_dir.substr(start, p - start));

  std::vector<String> lines = {"Rem Goto Drive of Installed Files.", drive, "cd\\"};
  for (const String& d : dirs) lines.push_back("cd " + BatchWord(d));
  // Files and folders are named by their full paths: should a cd fail (the folder already
  // gone), a bare "setup.exe" would name a file in whatever directory the batch is in.
  const String setup = BatchWord(short_dir + "setup.exe");
  // setup.exe cannot be deleted while it runs: retry once a second until it is gone.
  lines.insert(lines.end(), {"set tries=0", ":wait", "set /a tries+=1", "ping -n 2 127.0.0.1 >nul",
                             "del " + setup,
                             "if exist " + setup + " if %tries% lss " + std::to_string(kBatchWaitTries) + " goto wait"});
  // rd removes only an empty directory: a parent that holds anything else stays. Each goes
  // after the batch has left it.
  String dir = short_dir.substr(0, short_dir.size() - 1);
  for (size_t k = 0; k < dirs.size() && k <= created_parents; ++k) {
    lines.insert(lines.end(), {"cd..", "rd " + BatchWord(dir)});
    dir = dir.substr(0, dir.rfind('\\'));
  }
  lines.insert(lines.end(), {"del \"%~f0\"", "exit"});
  return lines;
}

std::optional<String> WriteSelfDeleteBatch(FileSystem& files, Shell& shell, const String& temp_dir,
                                           const std::vector<String>& lines) {
  String text;
  for (const String& line : lines) text += line + "\r\n";
  // In the ANSI code page, a name with letters beyond ASCII would read as another name, which
  // names no file: the batch would leave the program and its folder.
  if (auto console = shell.BatchFileText(text)) text = std::move(*console);
  for (int n = 1; n <= kBatchNames; ++n) {
    const String path = temp_dir + (n == 1 ? String("trevosa.bat") : "trevosa_" + std::to_string(n) + ".bat");
    std::unique_ptr<File> file;
    try {
      file = files.CreateNewFile(path);
    } catch (const EFCreateError& e) {
      if (e.Code() == OsError::AlreadyExists) continue;
      return std::nullopt;
    }
    bool written = false;
    try {
      written = file->Write(text.data(), text.size()) == text.size();
    } catch (const Exception&) {
    }
    file.reset();
    if (written) return path;
    // A batch cut short could stop anywhere: none is better.
    files.DeleteFile(path);
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace trevosa::uninstall
