// The existence test for file names on the command line: a look at the name's
// directory entry, never an open.
#include <cerrno>
#include <string>
#include <sys/stat.h>

#include "platform/platform.h"

bool platformFileExists(const std::string& name) {
    struct stat info {};
    if (stat(name.c_str(), &info) == 0) return true;
    return errno != ENOENT && errno != ENOTDIR;
}
