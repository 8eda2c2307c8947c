// The run's stack. The run goes on a thread of its own whose stack this file
// maps itself, a guard page at its low end, so that the room left on it is
// known exactly; when the system gives no such stack, the run stays on the
// calling thread, whose room is read from the system and bounded by what the
// address-space limit still allows the stack to grow.
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Above the room it gives, a thread's stack holds the thread's own records
// and thread-local storage (about 9 KiB here).
constexpr size_t threadRecords = 64 * 1024;

// The mapping of the run thread's stack, the guard page included.
struct RunStack {
    uintptr_t base = 0;
    size_t size = 0;
    size_t guard = 0;
};
RunStack runStack;

struct ThreadCall {
    void (*body)(void*);
    void* arg;
    sigset_t mask; // the signal mask the body runs with
};

void* threadMain(void* p) {
    ThreadCall* call = static_cast<ThreadCall*>(p);
    pthread_sigmask(SIG_SETMASK, &call->mask, nullptr);
    call->body(call->arg);
    return nullptr;
}

size_t pageSize() {
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? static_cast<size_t>(size) : 4096;
}

// Maps a stack with `room` bytes and starts the thread on it; false when the
// system gives neither.
bool startThread(pthread_t& thread, size_t room, ThreadCall& call) {
    size_t guard = pageSize();
    size_t size = room + threadRecords + guard;
    void* base =
        mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (base == MAP_FAILED) return false;
    // Recorded before the thread starts: its first act is to ask for its room.
    runStack = RunStack{reinterpret_cast<uintptr_t>(base), size, guard};
    pthread_attr_t attr;
    bool started = mprotect(base, guard, PROT_NONE) == 0 && pthread_attr_init(&attr) == 0;
    if (started) {
        started =
            pthread_attr_setstack(&attr, static_cast<char*>(base) + guard, size - guard) == 0 &&
            pthread_create(&thread, &attr, threadMain, &call) == 0;
        pthread_attr_destroy(&attr);
    }
    if (!started) {
        munmap(base, size);
        runStack = RunStack{};
    }
    return started;
}

// Every signal but those that a fault raises in the thread that made it.
sigset_t asynchronousSignals() {
    sigset_t set;
    sigfillset(&set);
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGABRT, SIGSYS})
        sigdelset(&set, sig);
    return set;
}

// What the address-space limit still allows to be mapped; SIZE_MAX without a
// limit, 0 when the use cannot be read.
size_t addressSpaceLeft() {
    struct rlimit limit {};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return SIZE_MAX;
    char text[64] = {};
    int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    ssize_t n = read(fd, text, sizeof text - 1);
    close(fd);
    if (n <= 0) return 0;
    uint64_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i)
        pages = pages * 10 + static_cast<uint64_t>(text[i] - '0');
    uint64_t used = pages * pageSize();
    return limit.rlim_cur > used ? static_cast<size_t>(limit.rlim_cur - used) : 0;
}

// The room below `here` on a stack that the system made (the main thread's).
size_t systemStackRoom(uintptr_t here) {
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
    void* low = nullptr;
    size_t size = 0;
    bool known = pthread_attr_getstack(&attr, &low, &size) == 0;
    pthread_attr_destroy(&attr);
    uintptr_t bottom = reinterpret_cast<uintptr_t>(low);
    if (!known || here <= bottom) return 0;
    size_t room = here - bottom;
    size_t left = addressSpaceLeft();
    return room < left ? room : left;
}

} // namespace

// The waiting thread holds the asynchronous signals back, so that their
// handlers run on the thread that does the work and sees its state.
void runWithStack(size_t wanted, size_t least, void (*body)(void*), void* arg) {
    ThreadCall call{body, arg, {}};
    sigset_t held = asynchronousSignals();
    pthread_sigmask(SIG_BLOCK, &held, &call.mask);
    pthread_t thread;
    bool started = false;
    for (size_t room = wanted; !started && room >= least && room > 0; room /= 2)
        started = startThread(thread, room, call);
    if (started) {
        pthread_join(thread, nullptr);
        munmap(reinterpret_cast<void*>(runStack.base), runStack.size);
        runStack = RunStack{};
    }
    pthread_sigmask(SIG_SETMASK, &call.mask, nullptr);
    if (!started) body(arg);
}

size_t stackRoomHere() {
    uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
    uintptr_t low = runStack.base + runStack.guard;
    if (runStack.size > 0 && here > low && here < runStack.base + runStack.size) return here - low;
    return systemStackRoom(here);
}
