// Paths as the file system sees them: their kind and identity by stat, the
// entries of a directory, and the facts about this machine that the project
// forms need (processors, the terminal).
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <sched.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "platform/system.h"

namespace {

// The kind of file a mode says.
PathKind kindOf(mode_t mode) {
    if (S_ISREG(mode)) return pathRegular;
    if (S_ISDIR(mode)) return pathDirectory;
    if (S_ISLNK(mode)) return pathLink;
    return pathOther;
}

} // namespace

PathFacts platformPathFacts(const std::string& name, bool followLinks) {
    struct stat info {};
    int rc = followLinks ? stat(name.c_str(), &info) : lstat(name.c_str(), &info);
    if (rc != 0) return PathFacts{pathMissing, errno, 0, 0};
    return PathFacts{kindOf(info.st_mode), 0, static_cast<uint64_t>(info.st_dev),
                     static_cast<uint64_t>(info.st_ino)};
}

bool platformPathExists(const std::string& name) {
    return !name.empty() && platformPathFacts(name, false).kind != pathMissing;
}

bool platformIsDirectory(const std::string& name) {
    return !name.empty() && platformPathFacts(name, true).kind == pathDirectory;
}

std::string platformCurrentDirectory() {
    char path[PATH_MAX];
    if (getcwd(path, sizeof path) == nullptr) return ".";
    return path;
}

std::string platformResolvedPath(const std::string& name) {
    char resolved[PATH_MAX];
    if (realpath(name.c_str(), resolved) == nullptr) return "";
    return resolved;
}

int platformListDirectory(const std::string& dir, std::vector<std::string>& names) {
    names.clear();
    DIR* stream = opendir(dir.c_str());
    if (stream == nullptr) return errno;
    for (;;) {
        errno = 0;
        struct dirent* entry = readdir(stream);
        if (entry == nullptr) break;
        std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    int err = errno;
    closedir(stream);
    return err;
}

unsigned platformProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        int n = CPU_COUNT(&set);
        if (n > 0) return static_cast<unsigned>(n);
    }
    long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<unsigned>(n) : 1u;
}

bool platformStderrIsTerminal() {
    return isatty(2) != 0;
}
