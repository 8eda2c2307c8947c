// The existence test for file names on the command line: open for reading
// only, close again, and say nothing when the open fails.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

bool platformFileCanBeRead(const std::string& name) {
    int fd = -1;
    do {
        fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    close(fd);
    return true;
}
