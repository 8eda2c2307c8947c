// The help viewer: finds the program's help file and pages through it.
#pragma once

#include <string>

extern std::string helpFileName;

void showHelp();
void resetHelp(); // start-of-run state

// Fills the viewer's lines from helpFileName; a file of more than 200 lines
// ends the run.
void loadHelpLines();
// The key legend on the last row.
void showHelpKeys();

// The help file of the program at programPath: under helpDir when that is not
// empty (written with its trailing "/"), else beside the program.
std::string helpFileNameFor(const std::string& programPath, const std::string& helpDir);
// Where an installation puts it: <program directory>/../share/pasindent/<name>.HLP.
std::string installedHelpFileName(const std::string& programPath);
// The command that the missing-file message names: the file name without its
// directory and its extension.
std::string helpCommandName(const std::string& fileName);
