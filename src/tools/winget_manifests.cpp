/*
 * Builds the three YAML manifests of one package from the project's keys and the text of
 * install.cfg. WingetPackageFor comes first: it fills in defaults, checks the values and throws
 * one Exception that lists all the problems it found. WingetManifests then only formats the
 * package, without checking again, so a package made by other means must already keep the same
 * rules. Each manifest is a Header, its own keys and a Footer, with free text passed through Yaml.
 */
#include "tools/winget_manifests.h"

#include <regex>

#include "platform/portable/ini_text.h"
#include "setup/app_title.h"
#include "setup/install_scope.h"
#include "setup/run_state.h"
#include "tools/json_text.h"

namespace trevosa::tool {

namespace {

std::optional<String> CfgValue(const IniText& cfg, const char* key) { return cfg.GetUnquoted("Setup Screen", key); }

// The startup title stands in when install.cfg gives none, so the entry has a name either way.
// Version and publisher stay optional, so that InstallerManifest can leave out a line for a value
// that is not registered.
RegisteredEntry EntryIn(const IniText& cfg) {
  return {CfgValue(cfg, "Text Line 1").value_or(kStartupTitle), CfgValue(cfg, "Display Version"),
          CfgValue(cfg, "Publisher")};
}

// A YAML scalar: plain where a reader cannot take it for anything but this text, else in
// single quotes (where only a quote is doubled). Versions like 2.0 are quoted so they stay text.
std::string Yaml(const String& value) {
  // The second alternative is for a single letter, because the first needs a first and a last
  // character. "Orbit Notes" stays plain, while "2.0" starts with a digit and becomes '2.0'. A
  // text ending in a space or hyphen is quoted, and so is an empty one.
  static const std::regex plain("[A-Za-z][A-Za-z0-9 ._()-]*[A-Za-z0-9._)]|[A-Za-z]");
  // Words that YAML readers may take for a boolean or null, in any case: "No" has the plain form
  // but is written 'No'.
  static const std::regex reserved("(?:y|yes|n|no|true|false|on|off|null)", std::regex::icase);
  const std::string text = Latin1ToUtf8(value);
  if (std::regex_match(text, plain) && !std::regex_match(text, reserved)) return text;
  std::string quoted = "'";
  // In single quotes a backslash is an ordinary character, so doubling the quote is enough: It's
  // becomes 'It''s'.
  for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  return quoted + "'";
}

// Hexadecimal digits read as text in YAML, but for digits alone, which would read as a number.
std::string Sha256Text(const String& hex) {
  return hex.find_first_not_of("0123456789") == String::npos ? "'" + hex + "'" : hex;
}

// `type` goes into the schema address here and into ManifestType in Footer, so a manifest must
// pass the same word to both. Identifier and version are repeated in each of the three files,
// which is how winget knows that they belong together.
std::string Header(const char* type, const WingetPackage& p) {
  return std::string("# yaml-language-server: $schema=https://aka.ms/winget-manifest.") + type + "." +
         kWingetManifestVersion + ".schema.json\n\nPackageIdentifier: " + Yaml(p.identifier) +
         "\nPackageVersion: " + Yaml(p.version) + "\n";
}

std::string Footer(const char* type) {
  return std::string("ManifestType: ") + type + "\nManifestVersion: " + kWingetManifestVersion + "\n";
}

// The return codes of the setup program (setup/run_state.h) and what winget tells its user.
std::string ExpectedReturnCodes() {
  // Success is not listed, since winget takes 0 as success by itself. A new exit code of the setup
  // program needs a row here if winget is to explain it.
  const std::pair<int, const char*> codes[] = {{kExitCancelled, "cancelledByUser"},
                                               {kExitFailed, "contactSupport"},
                                               {kExitAlreadyRunning, "installInProgress"},
                                               {kExitRestartNeeded, "rebootRequiredToFinish"}};
  std::string yaml = "ExpectedReturnCodes:\n";
  for (auto [code, response] : codes)
    yaml += "- InstallerReturnCode: " + std::to_string(code) + "\n  ReturnResponse: " + response + "\n";
  return yaml;
}

// A null scope_switch leaves out the InstallerSwitches block of this entry. The switches start
// with a slash, so Yaml puts them in quotes.
std::string Installer(const WingetPackage& p, const char* scope, const char* scope_switch) {
  std::string yaml = "- Architecture: " + Yaml(p.architecture) + "\n  Scope: " + scope + "\n";
  if (scope_switch) yaml += "  InstallerSwitches:\n    Custom: " + Yaml(scope_switch) + "\n";
  return yaml + "  InstallerUrl: " + Yaml(p.installer_url) + "\n  InstallerSha256: " + Sha256Text(p.installer_sha256) + "\n";
}

std::string InstallerManifest(const WingetPackage& p) {
  std::string yaml = Header("installer", p);
  // /NORESTART: winget asks for the restart itself when the run ends with 3010.
  yaml += "InstallerType: exe\n"
          "InstallModes:\n- interactive\n- silent\n- silentWithProgress\n"
          "InstallerSwitches:\n"
          "  Silent: /VERYSILENT /NORESTART\n"
          "  SilentWithProgress: /SILENT /NORESTART\n"
          "  InstallLocation: '/DIR=\"<INSTALLPATH>\"'\n"
          "  Log: '/LOG=\"<LOGPATH>\"'\n";
  yaml += ExpectedReturnCodes();
  yaml += "UpgradeBehavior: install\n";
  const RegisteredEntry& entry = p.registered;
  // DisplayName and ProductCode below both take the registered title, because the title is also
  // the name of the entry's registry key. Winget uses them to match an installed program to this
  // package, so they must come from install.cfg and not from the [Project] keys.
  yaml += "AppsAndFeaturesEntries:\n- DisplayName: " + Yaml(entry.title) + "\n";
  if (entry.publisher) yaml += "  Publisher: " + Yaml(*entry.publisher) + "\n";
  if (entry.display_version) yaml += "  DisplayVersion: " + Yaml(*entry.display_version) + "\n";
  yaml += "  ProductCode: " + Yaml(entry.title) + "\n";
  yaml += "Installers:\n";
  // Both entries share one address and one hash; only the scope and the switch that selects it
  // differ. Without the per-user offer there is a single machine entry and no scope switch.
  if (p.per_user_allowed) {
    yaml += Installer(p, "machine", "/ALLUSERS");
    yaml += Installer(p, "user", "/CURRENTUSER");
  } else {
    yaml += Installer(p, "machine", nullptr);
  }
  return yaml + Footer("installer");
}

std::string LocaleManifest(const WingetPackage& p) {
  std::string yaml = Header("defaultLocale", p);
  yaml += "PackageLocale: " + Yaml(p.locale) + "\nPublisher: " + Yaml(p.publisher) +
          "\nPackageName: " + Yaml(p.registered.title) + "\nLicense: " + Yaml(p.license) +
          "\nShortDescription: " + Yaml(p.short_description) + "\n";
  return yaml + Footer("defaultLocale");
}

std::string VersionManifest(const WingetPackage& p) {
  return Header("version", p) + "DefaultLocale: " + Yaml(p.locale) + "\n" + Footer("version");
}

// Checks one key against the form the schema gives; adds what is wrong to `problems`.
void Check(const String& value, const char* key, const std::regex& form, const char* form_text, String& problems) {
  if (value.empty())
    problems += String("\n  [Project] ") + key + ": missing";
  else if (!std::regex_match(value, form))
    problems += String("\n  [Project] ") + key + "=" + value + ": " + form_text;
}

}  // namespace

RegisteredEntry RegisteredEntryOf(const String& install_cfg) { return EntryIn(IniText(install_cfg)); }

String WingetArchitecture(uint16_t machine) {
  // An empty result is not an error here; WingetPackageFor turns it into one of its problems.
  switch (machine) {
    case 0x14C: return "x86";
    case 0x8664: return "x64";
    case 0xAA64: return "arm64";
    default: return String();
  }
}

WingetPackage WingetPackageFor(const author::PackageKeys& keys, const String& install_cfg, const String& url,
                               const String& sha256, const String& architecture) {
  const IniText cfg(install_cfg);
  WingetPackage p;
  p.registered = EntryIn(cfg);
  p.identifier = keys.identifier;
  // A [Project] key wins over the registered value. `registered` itself is left as it is, so
  // PackageVersion can differ from the DisplayVersion that the install really writes.
  p.version = !keys.version.empty() ? keys.version : p.registered.display_version.value_or(String());
  p.publisher = !keys.publisher.empty() ? keys.publisher : p.registered.publisher.value_or(String());
  p.license = keys.license;
  p.short_description = keys.short_description;
  p.locale = keys.locale.empty() ? String("en-US") : keys.locale;
  // The emptiness test must come first, since back() on an empty string is undefined. An empty
  // address stays empty and fails the check for http below.
  p.installer_url = !url.empty() && url.back() == '/' ? url + "setup.exe" : url;
  p.installer_sha256 = sha256;
  p.architecture = architecture;
  p.per_user_allowed = ScopeOfferOf(CfgValue(cfg, kInstallScopeKey)).AllowsPerUser();

  // One part of 1 to 32 characters, then one to seven more, each after a dot: "Orbit.Notes" passes
  // and "Orbit" alone does not. The dot is shut out of the parts, so two dots in a row fail too.
  static const std::regex identifier(R"([^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7})");
  static const std::regex version(R"([^\\/:*?"<>|\x01-\x1f]{1,128})");
  // The checks run on the Latin-1 text, one byte to a character, so the limits count characters
  // and not UTF-8 bytes.
  static const std::regex text(R"([^\x01-\x1f]{2,256})");
  static const std::regex locale(R"(([a-zA-Z]{2,3}|[iI]-[a-zA-Z]+|[xX]-[a-zA-Z]{1,8})(-[a-zA-Z]{1,8})*)");
  static const std::regex web(R"([Hh][Tt][Tt][Pp][Ss]?://\S+)");
  String problems;
  Check(p.identifier, "Package Identifier", identifier, "two to eight parts joined by dots, such as Publisher.App",
        problems);
  Check(p.version, "Package Version (or [Setup Screen] Display Version)", version, "no \\/:*?\"<>| in a version",
        problems);
  Check(p.publisher, "Publisher (or [Setup Screen] Publisher)", text, "2 to 256 characters", problems);
  Check(p.license, "Package License", text, "2 to 256 characters", problems);
  Check(p.short_description, "Short Description", text, "2 to 256 characters", problems);
  Check(p.locale, "Package Locale", locale, "a language tag such as en-US", problems);
  // Tests the completed address but reports the one that was given, which is what the user typed.
  if (!std::regex_match(p.installer_url, web)) problems += "\n  --winget " + url + ": an http or https address";
  if (p.architecture.empty()) problems += "\n  the setup program is built for a processor winget has no name for";
  if (!problems.empty()) throw Exception("cannot write the winget manifests:" + problems);
  return p;
}

std::vector<ManifestFile> WingetManifests(const WingetPackage& p) {
  // The identifier and locale become parts of file names. The forms checked in WingetPackageFor
  // keep backslashes, slashes and colons out of both.
  const std::string base = Latin1ToUtf8(p.identifier);
  return {{base + ".yaml", VersionManifest(p)},
          {base + ".locale." + Latin1ToUtf8(p.locale) + ".yaml", LocaleManifest(p)},
          {base + ".installer.yaml", InstallerManifest(p)}};
}

}  // namespace trevosa::tool
