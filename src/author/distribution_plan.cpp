#include "author/distribution_plan.h"

#include <algorithm>
#include <map>

#include "compress/compress.h"
#include "compress/dos_time.h"
#include "config/config_lists.h"
#include "config/install_dir_config.h"
#include "platform/portable/ini_text.h"
#include "setup/app_title.h"
#include "setup/setup_switches.h"
#include "setup/install_scope.h"
#include "setup/path_macros.h"
#include "setup/per_user_limits.h"
#include "setup/run_state.h"
#include "setup/shortcut_record.h"

namespace trevosa::author {

namespace fs = std::filesystem;

namespace {

// One payload file and its path on the authoring drive ("C:\Orbit\bin\orbit.exe").
struct StagedFile {
  String stage_path;
  fs::path host_path;
};

// A finstall.cfg line and what it must resolve to.
struct PlannedLine {
  String line;
  String target;  // the destination BuildFileTargets must give
  String source;  // the work-directory path it must give ("" for a directory line)
  String what;    // the file or key named in messages
};

// JoinFields puts bare commas between fields without quoting, so a name holding a separator would
// be read as two fields.
bool HasFieldSeparator(const String& s) { return s.find_first_of(",\t") != String::npos; }

// "Installation Directory\bin" -> the macro's directory and its sub-folders.
struct Destination {
  MacroDir dir = MacroDir::InstallDir;
  // The macro's own spelling, which becomes the first field of the finstall.cfg line.
  String word;
  std::vector<String> folders;
};

// Cuts text at each backslash: the first part must equal a macro word exactly, the others become
// sub-folders. "Installation Directory\bin\x64" gives that word and the folders bin and x64.
Destination ParseDestination(const String& text, const String& where) {
  std::vector<String> parts;
  size_t begin = 0;
  for (;;) {
    size_t end = text.find('\\', begin);
    parts.push_back(text.substr(begin, end == String::npos ? String::npos : end - begin));
    if (end == String::npos) break;
    begin = end + 1;
  }
  Destination d;
  auto macro = std::find_if(kPathMacros.begin(), kPathMacros.end(),
                            [&](const PathMacro& m) { return parts[0] == m.word; });
  if (macro == kPathMacros.end())
    throw EProjectError(where + ": the destination must begin with Installation Directory, Program Files, Windows, "
                                "System, System32, Fonts or Root (letter case as here)");
  d.dir = macro->dir;
  d.word = macro->word;
  for (size_t i = 1; i < parts.size(); ++i) {
    const String& folder = parts[i];
    // An empty folder comes from a doubled or trailing backslash. Backslashes are not looked for,
    // as the split has already used them up.
    bool bad = folder.empty() || HasFieldSeparator(folder) || folder.find_first_of("/:*?\"<>|") != String::npos;
    if (!bad) {
      try {
        TCompress::CheckStoredName(folder);
      } catch (const EUnsafeFileName&) {
        bad = true;
      }
    }
    // A folder named like a directory word would be read as that word.
    bad = bad || std::any_of(kPathMacros.begin(), kPathMacros.end(), [&](const PathMacro& m) { return folder == m.word; });
    if (bad) throw EProjectError(where + ": \"" + folder + "\" cannot be a folder name of a finstall.cfg line");
  }
  d.folders.assign(parts.begin() + 1, parts.end());
  return d;
}

// Gives the line without its last field: the word Installation Directory with folder bin and one
// more folder x64 becomes "Installation Directory,bin,x64". The caller appends the comma and what
// follows it.
String JoinFields(const Destination& d, const std::vector<String>& more) {
  String line = d.word;
  for (const auto& f : d.folders) line += "," + f;
  for (const auto& f : more) line += "," + f;
  return line;
}

// Works out the directory without BuildFileTargets, which gives CheckLines an independent value to
// compare with. Both folder lists must be passed as to JoinFields, or line and target drift apart.
// MacroDirectory's result is used as a prefix as it stands.
String TargetDir(const Destination& d, const std::vector<String>& more, const String& install_dir) {
  String dir = MacroDirectory(d.dir, install_dir, kCheckWindowsDir);
  for (const auto& f : d.folders) dir += f + "\\";
  for (const auto& f : more) dir += f + "\\";
  return dir;
}

// The folders of a stored name below a placement, and the file name: "docs\guide\a.txt".
std::vector<String> SplitBackslashes(const String& s) {
  // The loop runs at least once, so even an empty string gives one (empty) part and the result can
  // be popped without a check.
  std::vector<String> parts;
  size_t begin = 0;
  while (begin <= s.size()) {
    size_t end = s.find('\\', begin);
    if (end == String::npos) end = s.size();
    parts.push_back(s.substr(begin, end - begin));
    begin = end + 1;
  }
  return parts;
}

String StartingInstallCfg(FileSystem& host, const DistributionProject& project) {
  // Without a starting file the configuration is built from the project's own keys alone.
  if (!project.install_cfg) return String();
  if (!fs::is_regular_file(*project.install_cfg))
    throw EProjectError("[Project] Install Config: no such file: " + project.install_cfg->string());
  return host.ReadWholeFile(project.install_cfg->string());
}

// The installation directory install.cfg proposes, with its trailing backslash; a registry
// lookup is taken at its fallback.
String ProposedInstallDir(const IniText& cfg, bool per_user) {
  auto read = [&](const char* key, const String& def) { return cfg.GetUnquoted("Setup Screen", key).value_or(def); };
  String main = read("Main Directory", "Trevosa");
  // A value that is not a number counts as yes, like a missing key.
  const auto under = ParseInteger(read("Under Program Files", "1"));
  const bool under_program_files = under ? *under != 0 : true;
  if (config::IsRegistryLookup(main)) {
    // The fallback is what follows the third comma: "a,b,c,Orbit" leaves "Orbit". With fewer than
    // three commas main ends up empty, and further rounds keep it so.
    for (int commas = 0; commas < 3; ++commas) {
      size_t at = main.find(',');
      main = at == String::npos ? String() : main.substr(at + 1);
    }
  }
  // The first three characters of the assumed Windows directory, "C:\", serve as the drive root.
  String dir = per_user ? kCheckUserProgramsDir + main
                        : config::DefaultInstallDir(main, under_program_files, String(kCheckWindowsDir).substr(0, 3));
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir;
}

class Planner {
 public:
  Planner(FileSystem& host, const DistributionProject& project) : host_(host), project_(project) {}

  DistributionPlan Run() {
    const String starting = StartingInstallCfg(host_, project_);
    IniText cfg(starting);
    for (const auto& e : project_.install_cfg_entries) cfg.Set(e.section, e.key, e.value);
    CheckTitle(cfg);
    ReadScopeOffer(cfg);
    install_dir_ = ProposedInstallDir(cfg, scope_offer_.AllowsPerUser());
    plan_.seg_size = project_.seg_size;
    plan_.method = project_.method;
    AddLicense();
    AddPayload();
    PlaceFiles();
    AddDirectories();
    CheckLines();
    CheckNamedFiles(cfg);
    CheckShortcuts(cfg);
    CheckPerUserRecords(cfg);
    String finstall;
    for (const auto& l : lines_) finstall += l.line + "\r\n";
    plan_.finstall_cfg = finstall;
    // Without keys of its own the project ships the starting install.cfg byte for byte.
    plan_.install_cfg = project_.install_cfg_entries.empty() ? starting : cfg.Text();
    return std::move(plan_);
  }

 private:
  void AddLicense() {
    if (!project_.license) return;
    const fs::path& path = *project_.license;
    if (!fs::is_regular_file(path)) throw EProjectError("[Project] License: no such file: " + path.string());
    plan_.license = path;
    // The stored name is fixed, whatever the file is called on the host. The license is not added
    // to staged_, so it needs no rule in [Files].
    FolderFile file{path, "license.txt", fs::file_size(path), 0};
    if (auto time = host_.GetLastWriteTime(path.string())) file.file_date = LocalToDosDateTime(*time);
    // The setup program reads license.txt from its work directory: an archive for the drive root.
    AddArchive("c:\\*.*", {file});
  }

  void AddArchive(const String& template_text, std::vector<FolderFile> files) {
    // The check has to precede the move, which empties files. An empty license, for example, is
    // refused here, because its archive would hold only empty files.
    if (String problem = ArchiveProblem(files); !problem.empty()) throw EProjectError(problem);
    plan_.archives.push_back({template_text, std::move(files)});
  }

  void AddPayload() {
    std::map<String, String> seen;  // upper-case name -> name
    for (const auto& folder : project_.payload) {
      const String where = "[Payload] " + folder.name;
      // Comma and TAB are refused here because the folder name becomes part of the stage path that
      // ends each of its finstall.cfg lines.
      bool bad = folder.name.find_first_of("\\/:*?\"<>|,\t") != String::npos;
      try {
        TCompress::CheckStoredName(folder.name);
      } catch (const EUnsafeFileName&) {
        bad = true;
      }
      if (bad || Trim(folder.name) != folder.name) throw EProjectError(where + ": not a folder name of the authoring drive");
      // Names are compared without regard to ASCII case: "Orbit" and "ORBIT" would be the same
      // folder on the authoring drive.
      if (!seen.emplace(UpperCaseAZ(folder.name), folder.name).second)
        throw EProjectError(where + ": named twice");
      if (!fs::is_directory(folder.host_path)) throw EProjectError(where + ": no such folder: " + folder.host_path.string());
      auto files = ListFolderFiles(host_, folder.host_path);
      if (files.empty()) throw EProjectError(where + ": " + folder.host_path.string() + " holds no files");
      AddArchive("c:\\" + folder.name + "\\*.*", std::move(files));
      // Reads the list back from the plan, as files was moved into it just above.
      for (const auto& file : plan_.archives.back().files)
        staged_.push_back({"C:\\" + folder.name + "\\" + file.stored_name, file.host_path});
    }
    // Sorting by stage path fixes the order of the finstall.cfg lines, whatever order the payload
    // folders have in the project. The archives keep their own order.
    std::sort(staged_.begin(), staged_.end(),
              [](const StagedFile& a, const StagedFile& b) { return a.stage_path < b.stage_path; });
  }

  // Whether placement key (a stage path) covers stage_path.
  static bool Covers(const String& key, const String& stage_path) {
    // The backslash test keeps a match on whole folder names: "C:\Orb" does not cover
    // "C:\Orbit\a.txt", since the character after the key is "i".
    return SameTextAZ(key, stage_path) ||
           (stage_path.size() > key.size() && SameTextAZ(stage_path.substr(0, key.size()), key) &&
            stage_path[key.size()] == '\\');
  }

  // Gives each staged file to the longest rule covering it and plans its line. A file without a
  // rule and a rule without a file are both errors, so a misspelt path cannot pass unnoticed.
  void PlaceFiles() {
    struct Rule {
      String key;
      std::optional<Destination> destination;
      bool used = false;
    };
    std::vector<Rule> rules;
    for (const auto& p : project_.placements) {
      String key = p.stage_path;
      while (key.size() > 3 && key.back() == '\\') key.pop_back();
      const String where = "[Files] " + p.stage_path;
      // At least one character must follow "C:\", so the drive root itself cannot be placed.
      if (key.size() < 4 || !SameTextAZ(key.substr(0, 3), "C:\\"))
        throw EProjectError(where + ": name a payload file or folder by its path on the authoring drive, C:\\...");
      Rule rule{key, std::nullopt};
      // An empty destination leaves the optional unset, which marks files that are carried but get
      // no line.
      if (!p.destination.empty()) rule.destination = CheckedDestination(p.destination, where);
      rules.push_back(std::move(rule));
    }
    for (const auto& staged : staged_) {
      // Points into rules, which no longer grows here; adding to it inside this loop would leave
      // the pointer dangling. Of two equal keys the earlier wins, because only a longer one
      // replaces it.
      Rule* best = nullptr;
      for (auto& rule : rules)
        if (Covers(rule.key, staged.stage_path) && (!best || rule.key.size() > best->key.size())) best = &rule;
      if (!best)
        throw EProjectError(staged.host_path.string() + ": not placed; give " + staged.stage_path +
                            " or a folder above it a destination in [Files] (an empty one carries it only)");
      // Set before the destination is looked at, so a rule that only carries files also counts as
      // used.
      best->used = true;
      if (!best->destination) continue;
      // The folders between the placement and the file, and the file name.
      std::vector<String> rest = SplitBackslashes(
          staged.stage_path.size() > best->key.size() ? staged.stage_path.substr(best->key.size() + 1) : String());
      const String name = ExtractFileName(staged.stage_path);
      // With key "C:\Orbit" and file "C:\Orbit\bin\orbit.exe", rest is bin and orbit.exe; dropping
      // the file name leaves the folder bin. A rule for the file itself has no folders between, so
      // the file lands directly in the destination.
      if (SameTextAZ(best->key, staged.stage_path)) rest.clear();
      else rest.pop_back();
      for (const auto& part : rest)
        if (HasFieldSeparator(part) || part.empty())
          throw EProjectError(staged.host_path.string() + ": a comma or TAB in a folder name would split its finstall.cfg line");
      if (HasFieldSeparator(name))
        throw EProjectError(staged.host_path.string() + ": a comma or TAB in a file name would split its finstall.cfg line");
      // The example above gives "Installation Directory,bin,C:\Orbit\bin\orbit.exe". The planned
      // source is the stage path with "C:\" replaced by the work directory.
      lines_.push_back({JoinFields(*best->destination, rest) + "," + staged.stage_path,
                        TargetDir(*best->destination, rest, install_dir_) + name,
                        String(kCheckWorkDir) + staged.stage_path.substr(3), staged.host_path.string()});
    }
    // A rule is also unused when longer keys took all its files or when it repeats an earlier key,
    // as "C:\Orbit" and "C:\Orbit\" do once trimmed.
    for (const auto& rule : rules)
      if (!rule.used) throw EProjectError("[Files] " + rule.key + ": no payload file lies there");
  }

  void AddDirectories() {
    for (const auto& text : project_.directories) {
      String key = text;
      while (!key.empty() && key.back() == '\\') key.pop_back();
      const String where = "[Directories] " + text;
      Destination d = CheckedDestination(key, where);
      // The trailing comma leaves the last field empty, as in "Installation Directory,data,". The
      // target keeps its closing backslash, and the planned source is the bare work directory.
      lines_.push_back({JoinFields(d, {}) + ",", TargetDir(d, {}, install_dir_), String(kCheckWorkDir), where});
    }
  }

  // Every line must resolve exactly as planned, fit the path limit and go somewhere of its own.
  void CheckLines() {
    TRunState state;
    state.WorkDir = kCheckWorkDir;
    for (const auto& l : lines_) state.InstallFileList.Add(l.line);
    PlainInstallDir holder(install_dir_);
    BuildFileTargets(state, holder, kCheckWindowsDir);
    std::map<String, size_t> targets;  // upper-case target -> line
    for (size_t k = 0; k < lines_.size(); ++k) {
      const PlannedLine& l = lines_[k];
      const String target = state.TargetDirList.Get(static_cast<int>(k));
      const String source = state.SourceFileList.Get(static_cast<int>(k));
      if (target != l.target || source != l.source)
        throw EProjectError(l.what + ": its finstall.cfg line " + l.line + " would resolve to " + target);
      if (target.size() > kMaxPathLength)
        throw EProjectError(l.what + ": its destination " + target + " is longer than " +
                            std::to_string(kMaxPathLength) + " characters (with the installation directory " +
                            install_dir_ + ")");
      // The expander writes the work copy with one more backslash after the work directory.
      if (source.size() + 1 > kMaxPathLength)
        throw EProjectError(l.what + ": its path in the setup's work directory, " + source + ", is longer than " +
                            std::to_string(kMaxPathLength) + " characters");
      // The uninstall log names each installed file as a key, which ends at the first "=".
      if (target.find('=') != String::npos)
        throw EProjectError(l.what + ": its destination " + target +
                            " holds \"=\", which the uninstall log cannot keep in the name of a file it lists");
      auto [it, added] = targets.emplace(UpperCaseAZ(target), k);
      if (!added) throw EProjectError(l.what + ": goes to " + target + ", as " + lines_[it->second].what + " does");
    }
  }

  // The title names the application's Add/Remove entry (a registry key below Uninstall) and
  // ends its uninstall command: empty, it would name the list itself; a backslash would make
  // it a key further down; a switch would be taken for one.
  void CheckTitle(const IniText& cfg) {
    const auto value = cfg.Get("Setup Screen", "Text Line 1");
    if (!value) {
      plan_.warnings.push_back(
          "install.cfg has no [Setup Screen] Text Line 1: the application will be registered and removed as \"" +
          String(kStartupTitle) + "\", the text the setup screen shows while it starts");
      return;
    }
    const String title = StripProfileQuotes(*value);
    if (NormalTitle(title).empty())
      throw EProjectError("[Setup Screen] Text Line 1: the application's title is empty; it names the Add/Remove "
                          "entry and the uninstall command");
    if (title.find('\\') != String::npos)
      throw EProjectError("[Setup Screen] Text Line 1: \"" + title +
                          "\" holds a backslash, which cannot be in the name of the application's Add/Remove entry");
    if (IsSetupSwitch(NormalTitle(title)))
      throw EProjectError("[Setup Screen] Text Line 1: \"" + title +
                          "\" is one of the setup program's switches, which its uninstall command cannot give it as "
                          "a title");
  }

  // [Setup Screen] Install Scope, read as the setup program reads it; a value it would not know
  // is refused rather than taken for "machine".
  void ReadScopeOffer(const IniText& cfg) {
    const auto value = cfg.Get("Setup Screen", kInstallScopeKey);
    // Without the key scope_offer_ keeps its default value.
    if (!value) return;
    const auto offer = ParseScopeOffer(StripProfileQuotes(*value));
    if (!offer)
      throw EProjectError(String("[Setup Screen] ") + kInstallScopeKey + "=" + *value +
                          ": give machine, user, user or machine, or machine or user");
    scope_offer_ = *offer;
  }

  // A clause for the middle of a message: both callers put "where" before it and "to write" after
  // it.
  String PerUserWords() const {
    return String("a distribution that may be installed for the current user alone (") + kInstallScopeKey + "=" +
           ScopeOfferText(scope_offer_) + ") has no administrator rights";
  }

  // Both [Files] and [Directories] destinations pass through here, so neither can lead a per-user
  // install into a shared folder.
  Destination CheckedDestination(const String& text, const String& where) {
    Destination d = ParseDestination(text, where);
    if (scope_offer_.AllowsPerUser() && IsMachineWide(d.dir))
      throw EProjectError(where + ": " + d.word + " is a folder all users share, where " + PerUserWords() +
                          " to write; place the files in the Installation Directory");
    return d;
  }

  // Without administrator rights an install writes neither INI files (in the Windows directory)
  // nor keys below HKEY_LOCAL_MACHINE.
  void CheckPerUserRecords(const IniText& cfg) {
    if (!scope_offer_.AllowsPerUser()) return;
    const auto count_text = cfg.Get("INI\\Registry", "Count");
    const auto count = count_text ? ParseInteger(StripProfileQuotes(*count_text)) : std::nullopt;
    // No loop runs when Count is missing, not a number, zero or negative. Records are numbered
    // from 0, so a Count of 3 looks at INIREG 0 to INIREG 2, and a gap in the numbering is
    // skipped.
    for (int32_t i = 0; count && i < std::min(*count, config::kMaxIniRegEntries); ++i) {
      const String key = "INIREG " + std::to_string(i);
      const auto record = cfg.Get("INI\\Registry", key);
      if (!record) continue;
      if (const auto problem = PerUserIniRegProblem(StripProfileQuotes(*record), kCheckWindowsDir))
        throw EProjectError("[INI\\Registry] " + key + ": " + *problem + ", where " + PerUserWords() + " to write");
    }
  }

  // Pictures and programs install.cfg names on the authoring drive must be in the payload.
  void CheckNamedFiles(const IniText& cfg) {
    // An empty path passes, so a picture key may be missing or blank. Otherwise the whole path
    // must equal a stage path, letter case aside.
    auto check = [&](const String& where, const String& path) {
      if (path.empty()) return;
      bool found = std::any_of(staged_.begin(), staged_.end(),
                               [&](const StagedFile& s) { return SameTextAZ(s.stage_path, path); });
      if (!found) throw EProjectError(where + ": " + path + " is not in the payload");
    };
    for (const char* key : {"Logo File", "BitMap"}) {
      auto value = cfg.Get("Setup Screen", key);
      check(String("[Setup Screen] ") + key, value ? StripProfileQuotes(*value) : String());
    }
    // Here the keys themselves are the program paths; their values are not looked at.
    for (const String& key : cfg.KeyNames("Launch Applications")) check("[Launch Applications]", key);
  }

  // A shortcut whose name or folder the install would refuse.
  void CheckShortcuts(const IniText& cfg) {
    for (const String& record : cfg.KeyNames("Desktop"))
      if (const auto problem = ShortcutRecordProblem(record)) throw EProjectError("[Desktop] " + *problem);
  }

  // Host and project are held by reference and must outlive the planner.
  FileSystem& host_;
  const DistributionProject& project_;
  DistributionPlan plan_;
  // Assumed for the checks, not where a user will necessarily install; it ends in a backslash.
  String install_dir_;
  ScopeOffer scope_offer_;
  std::vector<StagedFile> staged_;
  std::vector<PlannedLine> lines_;
};

}  // namespace

// Makes a new Planner for each call, since Run gives its plan away.
DistributionPlan PlanDistribution(FileSystem& host, const DistributionProject& project) {
  return Planner(host, project).Run();
}

}  // namespace trevosa::author
