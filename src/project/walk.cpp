// The walk over the paths of a project form: which files it formats.
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/system.h"
#include "project/project.h"

namespace {

using FileId = std::pair<uint64_t, uint64_t>; // device, inode

struct Walk {
    WalkResult result;
    std::set<FileId> seen;           // a directory met twice is walked once
    std::set<std::string> seenFiles; // a file met twice under one name is taken once
};

// A line for standard error about a path.
std::string problem(const std::string& name, const char* reason) {
    return "pasindent: " + name + ": " + reason + "\n";
}

// A directory's entry: "name" in ".", no doubled "/" after a typed "dir/".
std::string childPath(const std::string& dir, const std::string& name) {
    if (dir == ".") return name;
    if (!dir.empty() && dir.back() == '/') return dir + name;
    return dir + "/" + name;
}

// True the first time the walk meets this directory.
bool firstVisit(Walk& walk, const PathFacts& facts) {
    return walk.seen.insert(FileId{facts.device, facts.inode}).second;
}

// True the first time the walk meets the name that replacing this file
// replaces: its path with every link resolved. Two hard links are two names,
// and each is replaced by a file of its own, so each must be formatted; a
// path too long to resolve is taken as typed.
bool firstFileVisit(Walk& walk, const std::string& path) {
    std::string name = platformResolvedPath(path);
    if (name.empty()) name = path;
    return walk.seenFiles.insert(name).second;
}

// A directory: its Pascal files and its subdirectories, by name; hidden
// directories and symbolic links are passed over, and an entry that cannot
// be looked at is a problem.
void walkDirectory(Walk& walk, const std::string& dir) {
    std::vector<std::string> names;
    int err = platformListDirectory(dir, names);
    if (err != 0) {
        walk.result.problems.push_back(problem(dir, std::strerror(err)));
        return;
    }
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        std::string path = childPath(dir, name);
        PathFacts facts = platformPathFacts(path, false);
        // An entry that is listed but cannot be looked at (a directory that
        // may be read but not searched, a path too long) may be a file to
        // format: the run must not pass over it unsaid.
        if (facts.kind == pathMissing)
            walk.result.problems.push_back(problem(path, std::strerror(facts.error)));
        else if (facts.kind == pathDirectory && name[0] != '.' && firstVisit(walk, facts))
            walkDirectory(walk, path);
        else if (facts.kind == pathRegular && isPascalFileName(name) && firstFileVisit(walk, path))
            walk.result.files.push_back(path);
    }
}

} // namespace

bool isPascalFileName(std::string_view name) {
    static const char* const extensions[] = {".pas", ".pp", ".p", ".inc", ".dpr", ".lpr"};
    for (const char* extension : extensions) {
        size_t length = std::strlen(extension);
        if (name.size() <= length) continue;
        std::string_view tail = name.substr(name.size() - length);
        bool same = true;
        for (size_t i = 0; i < length; ++i) {
            char c = tail[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = same && c == extension[i];
        }
        if (same) return true;
    }
    return false;
}

// A named path is taken as it is, links followed: a file of any name, or a
// directory to walk.
WalkResult walkPaths(const std::vector<std::string>& paths) {
    Walk walk;
    for (const std::string& path : paths) {
        PathFacts facts = platformPathFacts(path, true);
        if (facts.kind == pathMissing)
            walk.result.problems.push_back(problem(path, std::strerror(facts.error)));
        else if (facts.kind == pathDirectory && firstVisit(walk, facts))
            walkDirectory(walk, path);
        else if (facts.kind == pathRegular && firstFileVisit(walk, path))
            walk.result.files.push_back(path);
        else if (facts.kind == pathOther)
            walk.result.problems.push_back(problem(path, "not a regular file or a directory"));
    }
    return walk.result;
}
