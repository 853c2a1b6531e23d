// The run log's opening and closing lines, and where the log goes.
#pragma once

#include <vector>

#include "app/program_start.h"
#include "setup/run_log.h"

namespace trevosa::app {

// /LOG's file, or a new dated file in the temp folder. False only when /LOG named a file that
// cannot be written; without /LOG a run goes on without a log when the temp folder refuses one.
bool OpenRunLog(Services& services, const ProgramStart& start, RunLog& log);

// The version, the command line as given, the start time and directory, and the mode.
void WriteLogHeader(Services& services, const ProgramStart& start, const std::vector<String>& args, RunLog& log);

// The result and the exit code, as the last line.
void WriteLogResult(int exit_code, RunLog& log);

}  // namespace trevosa::app
