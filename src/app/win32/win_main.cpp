// setup.exe: the Win32 entry point. It gathers what Windows gives a program at start (the
// command line, the machine's services) and hands over to the program.
#include <vector>

#include "app/setup_program.h"
#include "app/win32/win32_front_end.h"
#include "platform/win32/win32_services.h"
#include "platform/win32/windows_api.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  std::vector<trevosa::String> args;
  for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);
  trevosa::Win32Machine machine;
  trevosa::app::Win32FrontEnd front_end(machine.services());
  // The program's own file: a one-file setup.exe carries its setup files appended to it.
  char program[MAX_PATH * 4] = {};
  const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
  const trevosa::String program_file = length > 0 && length < sizeof program ? program : "";
  return trevosa::app::RunSetupProgram(machine.services(), front_end, args, program_file);
}
