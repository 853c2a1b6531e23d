/*
 * Reads the setup screen's settings into plain structs. Where the caller must tell an absent key
 * from an empty or zero one, the two ReadOptional functions do it by reading twice with different
 * defaults; the other keys fall back to the member initializers of ScreenConfig. Nothing is kept
 * between calls.
 */
#include "config/screen_config.h"

namespace trevosa::config {

// TIniFile reads give a default for an absent key; a second read with another default
// tells an absent key from one whose value equals the first default.
std::optional<String> ReadOptionalString(const TIniFile& ini, const String& section, const String& key) {
  String value = ini.ReadString(section, key, String());
  if (!value.empty()) return value;
  // Reached only with an empty first result. An absent key now echoes "0" and gives nullopt, while
  // a key that is present but empty does not; a stored "0" has already returned above.
  if (ini.ReadString(section, key, "0") == "0") return std::nullopt;
  return String();
}

std::optional<int32_t> ReadOptionalInteger(const TIniFile& ini, const String& section, const String& key) {
  int32_t value = ini.ReadInteger(section, key, 0);
  if (value != 0) return value;
  // A stored 0 reads as 0 both times and is returned as 0; an absent key reads as 0, then 1, and
  // gives nullopt. A stored 1 never gets this far.
  if (ini.ReadInteger(section, key, 1) == 1) return std::nullopt;
  return 0;
}

TextLineConfig ReadTextLine(const TIniFile& ini, int line) {
  const String key = "Text Line " + std::to_string(line);
  TextLineConfig c;
  c.text = ReadOptionalString(ini, kSetupScreen, key);
  c.font_name = ReadOptionalString(ini, kSetupScreen, key + " Font Name");
  c.font_size = ReadOptionalInteger(ini, kSetupScreen, key + " Font Size");
  c.pixels_per_inch = ReadOptionalInteger(ini, kSetupScreen, key + " Font Pitch");
  c.font_color = ReadOptionalInteger(ini, kSetupScreen, key + " Font Color");
  c.font_height = ReadOptionalInteger(ini, kSetupScreen, key + " Font Height");
  // Not optional like its neighbours: an absent key and an empty one both mean no style.
  c.font_style = ini.ReadString(kSetupScreen, key + " Font Style", String());
  c.shadow_color = ReadOptionalInteger(ini, kSetupScreen, key + " Shadow Color");
  return c;
}

ScreenConfig ReadScreenConfig(const TIniFile& ini) {
  // Never written to, so the initializers in the struct stay the one place where defaults are set.
  ScreenConfig d;  // the defaults
  ScreenConfig c;
  auto color = [&](const char* key, uint32_t def) {
    // The INI reader works with signed numbers, so a default such as 0x8000000F passes through as
    // -2147483633 and the outer cast restores the same bits.
    return static_cast<uint32_t>(ini.ReadInteger(kSetupScreen, key, static_cast<int32_t>(def)));
  };
  c.from_color = color("From Color", d.from_color);
  c.to_color = color("To Color", d.to_color);
  c.display_style = ini.ReadString(kSetupScreen, "Display Style", d.display_style);
  c.logo_pos = ini.ReadString(kSetupScreen, "Logo Pos", d.logo_pos);
  c.logo_file = ini.ReadString(kSetupScreen, "Logo File", d.logo_file);
  c.image_border_color = color("Image Border Color", d.image_border_color);
  c.bitmap_file = ini.ReadString(kSetupScreen, "BitMap", d.bitmap_file);
  c.reboot_option = ini.ReadBool(kSetupScreen, "ReBoot Option", d.reboot_option);
  c.restart_option = ini.ReadBool(kSetupScreen, "ReStart Option", d.restart_option);
  c.launch_application = ini.ReadString(kSetupScreen, "Launch Application", d.launch_application);
  c.main_directory = ini.ReadString(kSetupScreen, "Main Directory", d.main_directory);
  c.under_program_files = ini.ReadBool(kSetupScreen, "Under Program Files", d.under_program_files);
  c.desktop_folder = ini.ReadString(kSetupScreen, "Desktop Folder", d.desktop_folder);
  c.display_desktop_options = ini.ReadBool(kSetupScreen, "Display Desktop Options", d.display_desktop_options);
  c.display_version = ReadOptionalString(ini, kSetupScreen, "Display Version");
  c.publisher = ReadOptionalString(ini, kSetupScreen, "Publisher");
  // Only the file name is kept, as the icon is looked for among the installed files.
  c.display_icon = ExtractFileName(ini.ReadString(kSetupScreen, "Display Icon", String()));
  return c;
}

String PictureRelativePath(const String& path, bool uninstall_mode) {
  if (uninstall_mode) return ExtractFileName(path);
  // "C:\Pics\logo.bmp" becomes "Pics\logo.bmp"; a path of three characters or fewer gives an empty
  // string.
  return path.size() > 3 ? path.substr(3) : String();
}

}  // namespace trevosa::config
