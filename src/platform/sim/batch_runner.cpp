#include "platform/sim/batch_runner.h"

#include "platform/sim/console_code_page.h"

#include "platform/windows_path.h"

namespace trevosa::sim {

namespace {

// Empty lines are kept, and a last line without a line break still counts. "a\r\n\r\nb" gives "a",
// "" and "b".
std::vector<String> SplitLines(const String& text) {
  std::vector<String> lines;
  String line;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Words separated by blanks; a quoted part keeps its blanks and loses its quotes.
std::vector<String> SplitWords(const String& text) {
  std::vector<String> words;
  String word;
  // any records that a word has begun, so a bare pair of quotes gives an empty word while a run of
  // blanks gives none.
  bool quoted = false, any = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if ((c == ' ' || c == '\t') && !quoted) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word.push_back(c);
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

String JoinWords(const std::vector<String>& words, size_t from) {
  String text;
  for (size_t i = from; i < words.size(); ++i) {
    if (i > from) text += ' ';
    bool quote = words[i].find(' ') != String::npos;
    text += quote ? "\"" + words[i] + "\"" : words[i];
  }
  return text;
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsRedirection(const String& word) { return SameTextAZ(word, ">nul") || SameTextAZ(word, "2>nul"); }

}  // namespace

void BatchRunner::Run(const String& path) {
  batch_path_ = path;
  Log("start " + path);
  String text;
  try {
    text = files_.ReadWholeFile(path);
  } catch (const Exception&) {
    Log("missing " + path);
    return;
  }
  lines_ = SplitLines(ConsoleTextToAnsi(text));
  String start = ExcludeTrailingBackslash(ExtractFilePath(path));
  if (start.size() == 2) start += '\\';
  // The program has ended: the batch's directory is the only current one on the machine now.
  Enter(start);
  next_ = 0;
  int steps = 0;
  while (next_ < lines_.size()) {
    if (++steps > kStepLimit) {
      Log("stopped after " + std::to_string(kStepLimit) + " lines");
      return;
    }
    if (!Execute(lines_[next_++])) break;
  }
  Log("end " + path);
}

// %% is one %, %~f0 and %0 the batch itself, %NAME% a variable (empty when unset). Nothing
// when the line grows longer than Windows runs, as "set x=%x%%x%" in a loop makes it.
std::optional<String> BatchRunner::Expand(const String& line) const {
  String out;
  // Stops as soon as the line is too long, so a long value used many times is not copied on.
  for (size_t i = 0; i < line.size() && out.size() <= kMaxLineLength; ++i) {
    if (line[i] != '%') {
      out.push_back(line[i]);
      continue;
    }
    // The fixed forms are tested before names; otherwise "%%" would be read as a variable with an
    // empty name. A % with no partner is dropped and the text after it kept: "50% off" becomes "50
    // off".
    if (line.compare(i, 2, "%%") == 0) {
      out.push_back('%');
      ++i;
    } else if (line.compare(i, 4, "%~f0") == 0) {
      out += batch_path_;
      i += 3;
    } else if (line.compare(i, 2, "%0") == 0) {
      out += batch_path_;
      ++i;
    } else if (size_t close = line.find('%', i + 1); close != String::npos) {
      // Names are stored in upper case by set, so %n% and %N% find the same variable.
      auto it = variables_.find(UpperCaseAZ(line.substr(i + 1, close - i - 1)));
      if (it != variables_.end()) out += it->second;
      i = close;
    }
  }
  if (out.size() > kMaxLineLength) return std::nullopt;
  return out;
}

void BatchRunner::Enter(const String& dir) {
  current_dir_ = dir;
  files_.SetCurrentDirectory(dir);
}

String BatchRunner::Resolve(const String& name) const {
  return FullWindowsPath(name, current_dir_);
}

// The search starts at the top each time, so the first of several equal labels wins and loops can
// jump backwards. A missing label returns false, which ends the batch.
bool BatchRunner::Jump(const String& label) {
  for (size_t i = 0; i < lines_.size(); ++i) {
    String line = Trim(lines_[i]);
    if (line.size() > 1 && line[0] == ':' && SameTextAZ(Trim(line.substr(1)), label)) {
      next_ = i + 1;
      return true;
    }
  }
  Log("no label " + label);
  return false;
}

bool BatchRunner::Execute(const String& raw) {
  String line = Trim(raw);
  while (!line.empty() && line[0] == '@') line = Trim(line.substr(1));
  // Labels are passed over before expansion, so a % in them has no effect.
  if (line.empty() || line[0] == ':') return true;
  const std::optional<String> expanded = Expand(line);
  if (!expanded) {
    Log("too long " + line.substr(0, 80));
    return true;
  }
  // Splitting follows expansion, so a value with blanks becomes several words unless the line puts
  // quotes around it.
  std::vector<String> words = SplitWords(*expanded);
  if (words.empty()) return true;
  // "cd\" and "cd.." are written without a blank.
  String command = LowerCaseAZ(words[0]);
  // "cd\Dir" becomes "cd" and "\Dir". The name is cut from words[0], not from the lower-case copy,
  // to keep its letter case.
  if (StartsWith(command, "cd") && command.size() > 2 && (command[2] == '\\' || command[2] == '.')) {
    words.insert(words.begin() + 1, words[0].substr(2));
    command = "cd";
  }
  std::vector<String> args(words.begin() + 1, words.end());
  return ExecuteCommand(command, args, line);
}

// command must be in lower case already. line is the text before expansion and serves only for the
// log.
bool BatchRunner::ExecuteCommand(const String& command, const std::vector<String>& args, const String& line) {
  auto unknown = [&] {
    Log("unknown " + line);
    return true;
  };
  if (command == "rem") return true;
  if (command == "exit") return false;
  if (command == "goto") return args.size() == 1 && Jump(args[0]);
  if (command.size() == 2 && command[1] == ':' && IsAsciiLetter(command[0]) && args.empty()) {
    drive_dirs_[UpperAZ(current_dir_[0])] = current_dir_;
    char drive = UpperAZ(command[0]);
    auto it = drive_dirs_.find(drive);
    Enter(it != drive_dirs_.end() ? it->second : String(1, drive) + ":\\");
    return true;
  }
  if (command == "cd" && !args.empty()) {
    // cd takes the rest of the line as one name, blanks included.
    String name = args[0];
    for (size_t i = 1; i < args.size(); ++i) name += " " + args[i];
    String target = Resolve(name);
    // cd does not change the drive: a target on another one is logged as failed, and the directory
    // stays as it was.
    if (target.size() < 3 || UpperAZ(target[0]) != UpperAZ(current_dir_[0]) || !files_.DirectoryExists(target)) {
      Log("cd failed " + name);
    } else {
      // Only a root such as "C:\" has three characters, and it keeps its backslash; other
      // directories are held without one.
      Enter(target.size() == 3 ? target : ExcludeTrailingBackslash(target));
    }
    return true;
  }
  if ((command == "del" || command == "rd") && args.size() == 1) {
    if (args[0].find_first_of("*?") != String::npos) return unknown();
    String target = Resolve(args[0]);
    bool ok = command == "del" ? files_.DeleteFile(target) : files_.RemoveDirectory(target);
    Log(command + " " + target + (ok ? " ok" : " failed"));
    return true;
  }
  if (command == "ping" && !args.empty() && IsRedirection(args.back())) {
    Log("wait");
    return true;
  }
  if (command == "set" && !args.empty()) {
    String assignment = args[0] == "/a" || args[0] == "/A" ? JoinWords(args, 1) : JoinWords(args, 0);
    size_t eq = assignment.find('=');
    // Refusing an "=" in first place also makes the look at the character before it valid.
    if (eq == String::npos || eq == 0) return unknown();
    bool add = assignment[eq - 1] == '+';
    String name = UpperCaseAZ(Trim(assignment.substr(0, add ? eq - 1 : eq)));
    String value = assignment.substr(eq + 1);
    if (args[0] == "/a" || args[0] == "/A") {
      auto number = ParseInteger(Trim(value));
      if (!number) return unknown();
      // With N at 4, "set /a N+=1" finds "+" before "=", takes N as the name and stores "5". An
      // old value that does not parse as a number counts as 0.
      int64_t base = add ? ParseInteger(variables_[name]).value_or(0) : 0;
      variables_[name] = std::to_string(base + *number);
    } else if (!add) {
      variables_[name] = value;
    } else {
      return unknown();
    }
    return true;
  }
  if (command == "if" && args.size() >= 3) {
    // at first marks where the condition starts, after any "not"; each branch then moves it to the
    // command. In "if not exist F del F" it goes from 1 to 3.
    size_t at = 0;
    bool negate = SameTextAZ(args[0], "not");
    if (negate) ++at;
    bool holds;
    if (args.size() >= at + 3 && SameTextAZ(args[at], "exist")) {
      String target = Resolve(args[at + 1]);
      holds = files_.GetAttributes(target).has_value();
      at += 2;
    } else if (args.size() >= at + 4 && SameTextAZ(args[at + 1], "lss")) {
      auto a = ParseInteger(args[at]), b = ParseInteger(args[at + 2]);
      if (!a || !b) return unknown();
      holds = *a < *b;
      at += 3;
    } else {
      return unknown();
    }
    // The command is skipped when the result equals negate: "if not exist F" with F present gives
    // true and true.
    if (holds == negate) return true;
    std::vector<String> rest(args.begin() + static_cast<long>(at) + 1, args.end());
    // The rest runs as a command of its own, so one if may hold another. Its words are not
    // expanded a second time.
    return ExecuteCommand(LowerCaseAZ(args[at]), rest, line);
  }
  return unknown();
}

}  // namespace trevosa::sim
