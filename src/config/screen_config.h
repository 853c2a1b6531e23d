// The [Setup Screen] section of install.cfg: the four text lines and the screen's options.
#pragma once

#include <cstdint>
#include <optional>

#include "setup/registry.h"

namespace trevosa::config {

inline constexpr const char* kSetupScreen = "Setup Screen";

// The keys of one backdrop text line; an absent key (or, for numbers, one that is not a
// number) leaves the label's current value, so each is optional.
struct TextLineConfig {
  std::optional<String> text;
  std::optional<String> font_name;
  std::optional<int32_t> font_size;
  std::optional<int32_t> pixels_per_inch;
  std::optional<int32_t> font_color;
  std::optional<int32_t> font_height;
  String font_style;  // "fsBold,fsItalic," form; empty means no style
  std::optional<int32_t> shadow_color;
};

// line is 1 to 4: the keys "Text Line <line>", "Text Line <line> Font Name", ...
TextLineConfig ReadTextLine(const TIniFile& ini, int line);

struct ScreenConfig {
  uint32_t from_color = 0xFF0000;
  uint32_t to_color = 0;
  String display_style = "Horiz In";
  String logo_pos = "Upper Right";
  String logo_file;
  uint32_t image_border_color = 0x8000000F;
  String bitmap_file;
  bool reboot_option = false;
  bool restart_option = false;
  String launch_application;
  String main_directory = "Trevosa";
  bool under_program_files = true;
  String desktop_folder = "Applications";
  bool display_desktop_options = true;
  // For the entry in the list of installed programs; absent keys write no value there.
  std::optional<String> display_version;  // "Display Version"
  std::optional<String> publisher;        // "Publisher"
  String display_icon;                    // "Display Icon": an icon file installed with the application
};

ScreenConfig ReadScreenConfig(const TIniFile& ini);

// A picture path of the configuration as a path relative to the work directory: its file
// name in uninstall mode (the pictures were copied beside the program), otherwise the
// authoring path without its drive root (first three characters).
String PictureRelativePath(const String& path, bool uninstall_mode);

// The value, or nullopt when the key is absent; an empty value is "".
std::optional<String> ReadOptionalString(const TIniFile& ini, const String& section, const String& key);
// The number, or nullopt when the key is absent or not a number.
std::optional<int32_t> ReadOptionalInteger(const TIniFile& ini, const String& section, const String& key);

}  // namespace trevosa::config
