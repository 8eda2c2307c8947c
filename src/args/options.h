// The long options beyond the classic command line ("--name"), read before the
// classic reader sees the arguments, so that its messages and results stay as
// they are when none is given.
#pragma once

#include <string>
#include <vector>

struct RunOptions {
    bool verify;   // compare the result's symbols with the source's before it is kept
    bool extended; // lay out the wider Pascal of real code
};
extern RunOptions runOptions;

// Resets runOptions and takes the long options it knows out of args (only those
// before "--"). Anything else is left for the classic reader.
void takeLongOptions(std::vector<std::string>& args);
