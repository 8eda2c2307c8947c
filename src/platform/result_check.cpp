// The result check of a run: the source's bytes reach the token check before
// the source window moves on, the result's before they are written, and the
// result's also in parts as it is written, each with the source read so far,
// so that few tokens wait in the check's queues.
//
// Where the machine has more than one processor, a long run's check goes to a
// worker thread beside the formatter: the parts and what the formatter tells
// the check are handed over in their order, and the formatter waits for the
// worker only where the check's verdict is looked at (before a result buffer is
// written, at the end) and before the source buffer that the worker may still
// read is filled again. The check sees the same bytes in the same order either
// way, and a verdict is acted on at the same place: the run's results do not
// depend on the worker.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/run.h"
#include "verify/verify.h"

namespace {

// The result goes to the check in parts of this size as it is written.
constexpr size_t checkPart = 64 * 1024;
// The last part of a result buffer, checked when the buffer is written.
constexpr size_t lastPart = 2 * 1024;
// Before a result buffer is written the check may look this far ahead in a
// source that lies in memory whole.
constexpr ptrdiff_t lookAhead = 64 * 1024;
// A run hands this many parts to the check before the worker is started: a
// short run has no thread.
constexpr int partsBeforeWorker = 2;

struct RunCheck {
    uint64_t previousWindowDone = 0; // works that read the window before this one
    bool on = false;
    bool refused = false;                     // the result parted from its source: not kept
    bool gapOpen = false;                     // dropped source text whose end is not yet told
    int parts = 0;                            // result parts handed on during the run
    const unsigned char* fed = nullptr;       // the first source byte not yet handed on
    const unsigned char* resultFed = nullptr; // the first result buffer byte not yet handed on
};
RunCheck check;
TokenCheck tokens;

// ------------------------------------------------------------ the work

enum WorkKind : uint8_t { workBytes, workCut, workGap, workCommentsOff, workStop };

// One thing for the check: bytes of the result and then of the source, or
// what the formatter told it.
struct CheckWork {
    WorkKind kind;
    const unsigned char* result;
    size_t resultSize;
    const unsigned char* source;
    size_t sourceSize;
    int64_t from;
    int64_t to;
};

void apply(const CheckWork& w) {
    switch (w.kind) {
    case workBytes:
        if (w.resultSize > 0) checkResult(tokens, w.result, w.resultSize);
        if (w.sourceSize > 0) checkSource(tokens, w.source, w.sourceSize);
        break;
    case workCut:
        checkResultCut(tokens, w.from, w.to);
        break;
    case workGap:
        checkSourceGap(tokens, w.from, w.to);
        break;
    case workCommentsOff:
        checkCommentsOffFrom(tokens, w.from);
        break;
    case workStop:
        checkStopFrom(tokens, w.from);
        break;
    }
}

// ------------------------------------------------------------ the worker

constexpr size_t workSlots = 64;

// How long a thread that waits for the other looks at a counter before it goes
// to sleep. A sleeping thread wakes some tens of microseconds after it is
// signalled, and signalling it is a system call: the last parts of a result
// buffer come one after the other within this time, and the formatter waits
// for the worker to check them before the buffer is written.
constexpr std::chrono::microseconds spinTime{100};

// The queue between the formatter and the worker: works[head] up to
// works[tail - 1], taken in order; head and tail count every work of the run,
// `busy` while one that was taken is being applied.
struct CheckWorker {
    pthread_t thread;
    std::mutex lock;
    std::condition_variable wake; // work came, or stop
    std::condition_variable done; // work was taken or finished
    CheckWork works[workSlots];
    uint64_t head = 0;
    uint64_t tail = 0;
    bool busy = false;
    bool sleeping = false; // the worker waits for work
    bool stop = false;
    bool running = false;
    // What the waiting threads watch without the lock: head and tail as they
    // change (tail: all ones once the worker is to stop).
    std::atomic<uint64_t> applied{0};
    std::atomic<uint64_t> handed{0};
};
CheckWorker worker;

// Takes the next work and applies it with the lock released; the caller holds
// the lock and has seen the queue non-empty and no work busy.
void applyNext(std::unique_lock<std::mutex>& held) {
    CheckWork w = worker.works[worker.head % workSlots];
    worker.busy = true;
    held.unlock();
    apply(w);
    held.lock();
    ++worker.head;
    worker.applied.store(worker.head, std::memory_order_release);
    worker.busy = false;
    worker.done.notify_all();
}

// Waits a little, with the lock released, until the counter moves past seen.
void spinWhile(std::unique_lock<std::mutex>& held, const std::atomic<uint64_t>& counter,
               uint64_t seen) {
    held.unlock();
    auto until = std::chrono::steady_clock::now() + spinTime;
    while (counter.load(std::memory_order_acquire) == seen &&
           std::chrono::steady_clock::now() < until) {
    }
    held.lock();
}

void workerMain() {
    std::unique_lock<std::mutex> held(worker.lock);
    for (;;) {
        if (worker.head == worker.tail && !worker.stop) spinWhile(held, worker.handed, worker.tail);
        worker.sleeping = true;
        worker.wake.wait(
            held, [] { return worker.stop || (worker.head != worker.tail && !worker.busy); });
        worker.sleeping = false;
        if (worker.head == worker.tail) return; // stopped, nothing left
        applyNext(held);
    }
}

// More than one processor for this process: a worker can run beside it.
bool processorsToSpare() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) > 1;
    return sysconf(_SC_NPROCESSORS_ONLN) > 1;
}

void* workerThread(void*) {
    workerMain();
    return nullptr;
}

// The worker's stack: the check does not recurse.
constexpr size_t workerStack = 256 * 1024;

// Starts the worker, with every asynchronous signal held back from it: their
// handlers belong to the thread that formats. Without a thread to be had the
// check stays on this one.
void startWorker() {
    if (!processorsToSpare()) return;
    worker.busy = worker.stop = false;
    pthread_attr_t attr;
    if (pthread_attr_init(&attr) != 0) return;
    sigset_t all, saved;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &saved);
    worker.running = pthread_attr_setstacksize(&attr, workerStack) == 0 &&
                     pthread_create(&worker.thread, &attr, workerThread, nullptr) == 0;
    pthread_sigmask(SIG_SETMASK, &saved, nullptr);
    pthread_attr_destroy(&attr);
}

// Hands one work to the check: to the worker's queue, or done at once. A work
// that this thread waits for right away is not signalled: while the worker
// sleeps this thread applies it itself (see waitApplied) without waiting for
// the worker to wake.
void submit(const CheckWork& w, bool wakeWorker = true) {
    if (!worker.running) {
        apply(w);
        ++worker.head;
        ++worker.tail;
        return;
    }
    std::unique_lock<std::mutex> held(worker.lock);
    worker.done.wait(held, [] { return worker.tail - worker.head < workSlots; });
    worker.works[worker.tail % workSlots] = w;
    ++worker.tail;
    worker.handed.store(worker.tail, std::memory_order_release);
    if (wakeWorker && worker.sleeping) worker.wake.notify_one();
}

// Waits until every work up to number `upto` is applied. While the worker is
// not busy, this thread applies the works itself rather than wait for the
// worker to wake.
void waitApplied(uint64_t upto) {
    if (!worker.running) return;
    std::unique_lock<std::mutex> held(worker.lock);
    while (worker.head < upto) {
        if (!worker.busy) {
            applyNext(held);
            continue;
        }
        uint64_t busyOne = worker.head;
        spinWhile(held, worker.applied, busyOne);
        if (worker.head == busyOne && worker.busy) worker.done.wait(held);
    }
}

// Waits until every work handed over is applied.
void drain() {
    waitApplied(worker.tail);
}

// Stops the worker; with `abandon` the works still queued are dropped.
void stopWorker(bool abandon) {
    if (!worker.running) return;
    {
        std::unique_lock<std::mutex> held(worker.lock);
        if (abandon) {
            worker.done.wait(held, [] { return !worker.busy; });
            worker.head = worker.tail;
        }
        worker.stop = true;
        worker.handed.store(~uint64_t{0}, std::memory_order_release);
    }
    worker.wake.notify_one();
    pthread_join(worker.thread, nullptr);
    worker.running = false;
}

// ------------------------------------------------------------ the feed

// The result bytes written since the last hand-over, up to `resultUpto`, in
// parts, and with the last part the source window's bytes up to `sourceUpto`.
void feed(const unsigned char* resultUpto, const unsigned char* sourceUpto,
          bool wakeWorker = true) {
    for (;;) {
        size_t n =
            check.resultFed < resultUpto ? static_cast<size_t>(resultUpto - check.resultFed) : 0;
        if (n > checkPart) n = checkPart;
        bool last = check.resultFed + n >= resultUpto;
        size_t m = last && sourceUpto > check.fed ? static_cast<size_t>(sourceUpto - check.fed) : 0;
        if (n == 0 && m == 0) return;
        submit(CheckWork{workBytes, check.resultFed, n, check.fed, m, 0, 0}, wakeWorker);
        check.resultFed += n;
        check.fed += m;
        if (last) return;
    }
}

// What the check has been given so far agrees, or the run ends here.
void actOnVerdict() {
    drain();
    if (checkFailed(tokens) && !check.refused) resultPartsFromSource();
}

} // namespace

// ------------------------------------------------------------ platform hooks

void checkBeginRun() {
    stopWorker(true);
    check = RunCheck{};
}

void checkNewWindow(const unsigned char* start) {
    check.fed = start;
}

void checkNewResultBuffer(const unsigned char* start) {
    check.resultFed = start;
}

unsigned char* checkPartLimit(unsigned char* pos, unsigned char* bufferEnd) {
    ptrdiff_t room = bufferEnd - pos;
    if (!check.on || check.gapOpen || room <= static_cast<ptrdiff_t>(lastPart)) return bufferEnd;
    // The parts grow shorter towards the buffer's end, so that little is left
    // to be checked when the buffer is written and the formatter waits. Each
    // is a quarter of the room left: the worker takes about half as long to
    // check a part as the formatter to write it, so it has finished a part
    // before the next, three quarters as long, is written (with halves, each
    // part came before the worker was done with the last, and at the end the
    // formatter waited for all of them).
    ptrdiff_t part = room / 4 < static_cast<ptrdiff_t>(checkPart) ? room / 4 : checkPart;
    return pos + part;
}

// The formatter writes the result a few bytes at a time. Where the worker has
// read a part of the buffer before (in an earlier turn of the buffer), every
// such write to a line that the worker's processor still holds waits until
// that processor has given the line up, one line after the other: on 10 MB
// about a seventh of the run's time. Clearing the part first claims all its
// lines in one burst of wide stores whose requests overlap. What is cleared
// is no result yet: nothing reads the buffer beyond what was written.
void checkClaimResultPart(unsigned char* pos, unsigned char* limit) {
    if (worker.running && limit > pos) std::memset(pos, 0, static_cast<size_t>(limit - pos));
}

void checkResultPart(const unsigned char* pos) {
    if (!check.on || check.gapOpen) return;
    if (++check.parts == partsBeforeWorker) startWorker();
    feed(pos, sourcePos);
}

void checkBeforeRefill(const unsigned char* resultPosition) {
    if (!check.on) return;
    feed(check.gapOpen ? check.resultFed : resultPosition, sourceEnd);
    // The two source buffers take turns: the one to be filled now was read
    // by the works handed over up to the last refill.
    waitApplied(check.previousWindowDone);
    check.previousWindowDone = worker.tail;
}

void checkBeforeWrite(const unsigned char* bufferEnd) {
    if (!check.on) return;
    feed(bufferEnd, sourcePos, false);
    drain();
    // The result lags the reader: the source read so far may be compared, and
    // a bounded look-ahead of it where the whole source lies in memory. More of
    // the source can change the verdict only while result tokens wait for it.
    if (checkWaitsForSource(tokens)) {
        feed(check.resultFed, sourceEnd - sourcePos > lookAhead ? sourcePos + lookAhead : sourceEnd,
             false);
        drain();
    }
    actOnVerdict();
}

bool checkRefused() {
    return check.refused;
}

void checkEndRun() {
    check.on = false; // the run has ended: what is flushed now is not compared
    stopWorker(true);
}

// ------------------------------------------------------------ the calls

void resultCheckBegin(bool on) {
    stopWorker(true);
    worker.head = worker.tail = 0;
    worker.applied.store(0);
    worker.handed.store(0);
    check.previousWindowDone = 0;
    check.on = on;
    check.refused = false;
    check.parts = 0;
    if (on) checkStart(tokens);
    aimResultLimit();
}

bool resultCheckOn() {
    return check.on;
}

void resultCheckCut(int64_t from, int64_t to) {
    if (check.on) submit(CheckWork{workCut, nullptr, 0, nullptr, 0, from, to});
}

void resultCheckGap(int64_t from, int64_t to) {
    check.gapOpen = false;
    if (check.on) submit(CheckWork{workGap, nullptr, 0, nullptr, 0, from, to});
    aimResultLimit();
}

void resultCheckGapBegins() {
    check.gapOpen = true;
    aimResultLimit();
}

void resultCheckCommentsOff(int64_t from) {
    if (check.on) submit(CheckWork{workCommentsOff, nullptr, 0, nullptr, 0, from, 0});
}

void resultCheckStop(int64_t from) {
    if (check.on) submit(CheckWork{workStop, nullptr, 0, nullptr, 0, from, 0});
}

void resultPartsFromSource() {
    resultRefuse(" *** Formatting would change the program's symbols at line " +
                 std::to_string(checkPartingLine(tokens)) + "; the result is not kept.");
}

void resultRefuse(const std::string& line) {
    drain();
    check.refused = true;
    consoleErr(line + "\n");
    endRun(statusMessage);
}

void resultCheckEnd() {
    if (!check.on) return;
    resultFlushBuffer();
    feed(check.resultFed, sourceEnd);
    stopWorker(false);
    if (!checkEnd(tokens) && !check.refused) resultPartsFromSource();
}
