// The program's one entry: runs pasindent on a command line and returns the
// process's exit status.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

// args are the process arguments without the program name. With `memory`,
// standard input and output are the memory streams (tests, fuzzing).
int runPasindent(const std::vector<std::string>& args, MemoryStreams* memory = nullptr,
                 const std::string& programPath = "");
