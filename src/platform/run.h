// Internal to the platform layer: the state of the run in progress.
#pragma once

#include <string>

#include "platform/platform.h"

MemoryStreams* runMemory();
void reportFileError(const std::string& name, int errnoValue);
void filesBeginRun();
int filesFinishRun(int status, const char* messageLine);
