// The .lnk reader on any bytes: it gives a link or fails with EShellLinkFormat, never reads out
// of bounds; a link it reads is written again and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/shell_link_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  trevosa::ShellLinkFile read;
  try {
    read = trevosa::DecodeShellLink(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const trevosa::EShellLinkFormat&) {
    return 0;
  }
  // The writer keeps text up to the first NUL, as the reader does.
  trevosa::ShellLink link = read.link;
  for (trevosa::String* s : {&link.target, &link.working_directory, &link.icon_location})
    s->resize(s->find('\0') == trevosa::String::npos ? s->size() : s->find('\0'));
  const trevosa::ShellLinkFile again = trevosa::DecodeShellLink(trevosa::EncodeShellLink(link));
  if (again.link.target != link.target || again.link.working_directory != link.working_directory ||
      again.link.icon_location != link.icon_location || again.link.icon_index != link.icon_index)
    std::abort();
  return 0;
}
