// The project forms: the walk's files go out to worker processes, one file at a
// time to each idle worker, and their outcomes are reported in the order of
// the files, whatever order they finish in: messages on standard error, the
// names (--check) or the diffs (--diff) on standard output, then a summary.
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "args/options.h"
#include "platform/platform.h"
#include "platform/system.h"
#include "project/project.h"

namespace {

using Clock = std::chrono::steady_clock;

// A progress line is shown on a terminal once a run has taken this long.
constexpr auto progressDelay = std::chrono::seconds(2);
constexpr auto progressInterval = std::chrono::milliseconds(200);

struct PoolWorker {
    WorkerProcess process;
    bool busy = false;
    size_t file = 0; // the file it formats while busy
    std::string inbox;
};

// What the run has learnt so far: each file's outcome until it is printed in
// its turn, the counts for the summary, and the progress line's state.
struct Report {
    const std::vector<std::string>* files = nullptr;
    ProjectMode mode{};
    std::vector<FileOutcome> outcomes;
    std::vector<bool> done;
    size_t nextToPrint = 0;
    size_t finished = 0;
    int64_t formatted = 0, changed = 0, refused = 0;
    int status = statusOk;
    std::set<std::string> linesShown; // a settings file's error, met by every file below it
    bool progressWanted = false;
    bool progressShown = false;
    size_t finishedShown = 0;
    Clock::time_point start, lastShown;
};

// Takes the progress line off the terminal before anything else is written.
void clearProgress(Report& report) {
    if (!report.progressShown) return;
    consoleErr("\r\x1b[K");
    report.progressShown = false;
}

// "pasindent: N of M files" on the terminal, once the run has taken a while.
void showProgress(Report& report) {
    if (!report.progressWanted) return;
    Clock::time_point now = Clock::now();
    if (now - report.start < progressDelay || now - report.lastShown < progressInterval) return;
    if (report.progressShown && report.finished == report.finishedShown) return;
    report.finishedShown = report.finished;
    consoleErr("\rpasindent: " + std::to_string(report.finished) + " of " +
               std::to_string(report.files->size()) + " files\x1b[K");
    report.progressShown = true;
    report.lastShown = now;
}

// The run's status is the highest of all.
void raiseStatus(Report& report, int status) {
    report.status = std::max(report.status, status);
}

// Messages on standard error, each line once: the same line for many files
// (a settings file's error) says nothing more the second time.
void printErrors(Report& report, const std::string& errors) {
    for (const std::string& line : linesOf(errors))
        if (report.linesShown.insert(line).second) consoleErr(line);
}

// One file's outcome, in its turn.
void printOutcome(Report& report, const std::string& name, const FileOutcome& outcome) {
    if (!outcome.errors.empty() || (outcome.changed && (report.mode.check || report.mode.diff)))
        clearProgress(report);
    printErrors(report, outcome.errors);
    // --check asks whether anything would change: a file the formatter
    // refuses stays as it is, so its message is shown but fails nothing.
    // A file that cannot be read or written still does.
    if (!(report.mode.check && outcome.status == statusMessage))
        raiseStatus(report, outcome.status);
    if (outcome.status != statusOk) {
        ++report.refused;
        return;
    }
    ++report.formatted;
    if (!outcome.changed) return;
    ++report.changed;
    if (report.mode.diff)
        consoleOut(outcome.diff);
    else if (report.mode.check)
        consoleOut(name + "\n");
    if (report.mode.check) raiseStatus(report, statusMessage);
}

// Keeps a file's outcome and prints every outcome whose turn has come.
void deliver(Report& report, size_t file, FileOutcome&& outcome) {
    report.outcomes[file] = std::move(outcome);
    report.done[file] = true;
    ++report.finished;
    while (report.nextToPrint < report.done.size() && report.done[report.nextToPrint]) {
        printOutcome(report, (*report.files)[report.nextToPrint],
                     report.outcomes[report.nextToPrint]);
        report.outcomes[report.nextToPrint] = FileOutcome{};
        ++report.nextToPrint;
    }
}

// A file that no worker could format, for this reason.
FileOutcome failedOutcome(const std::string& name, const std::string& reason) {
    FileOutcome outcome;
    outcome.status = statusFileError;
    outcome.errors = "pasindent: " + name + ": " + reason + "\n";
    return outcome;
}

// The worker's side: a job is a file's number on a line of its own; the end
// of the channel ends the worker.
[[noreturn]] void serveJobs(int channel, const std::vector<std::string>& files,
                            const ProjectMode& mode, const std::vector<std::string>& fileArgs) {
    std::string inbox;
    for (;;) {
        size_t end = inbox.find('\n');
        while (end == std::string::npos) {
            if (platformReadSome(channel, inbox) <= 0) platformEndWorker(0);
            end = inbox.find('\n');
        }
        size_t file = 0;
        for (size_t i = 0; i < end && file <= files.size(); ++i)
            file = file * 10 + static_cast<size_t>(inbox[i] - '0');
        inbox.erase(0, end + 1);
        std::string sent;
        try {
            FileOutcome outcome = file < files.size() ? formatOneFile(files[file], mode, fileArgs)
                                                      : failedOutcome("?", "no such job");
            sent = encodeOutcome(outcome);
        } catch (const std::bad_alloc&) {
            // The file (or its diff) took more memory than there is: the
            // file is left as it is, and the worker takes the next one.
            sent = encodeOutcome(failedOutcome(files[file], "out of memory"));
        }
        if (platformSendAll(channel, sent) != 0) platformEndWorker(1);
    }
}

// The workers, and the files not handed out yet: those a worker that had gone
// could not take (again first), then the rest from `next` on.
struct Pool {
    std::vector<PoolWorker> workers;
    std::vector<size_t> again;
    size_t next = 0;
    std::string startError;
};

// True while a file waits for a worker.
bool filesLeft(const Pool& pool, const Report& report) {
    return !pool.again.empty() || pool.next < report.files->size();
}

// The channels a new worker must close: every other worker's.
std::vector<WorkerProcess> processesOf(const Pool& pool) {
    std::vector<WorkerProcess> processes;
    for (const PoolWorker& w : pool.workers) processes.push_back(w.process);
    return processes;
}

// Starts one more worker; false (with the reason kept) when none can be made.
bool startWorker(Pool& pool, const Report& report, const std::vector<std::string>& fileArgs) {
    PoolWorker worker;
    int started = platformForkWorker(worker.process, processesOf(pool));
    if (started == 0) serveJobs(worker.process.channel, *report.files, report.mode, fileArgs);
    if (started < 0) {
        pool.startError = std::strerror(errno);
        return false;
    }
    pool.workers.push_back(worker);
    return true;
}

// A worker that ended in the middle of a job: the file is reported, and a new
// worker takes its place while files are left.
void replaceWorker(Pool& pool, size_t index, Report& report,
                   const std::vector<std::string>& fileArgs) {
    PoolWorker& worker = pool.workers[index];
    int ended = platformReapWorker(worker.process);
    if (worker.busy) {
        std::string how = ended >= 128 ? "signal " + std::to_string(ended - 128)
                                       : "exit status " + std::to_string(ended);
        deliver(report, worker.file,
                failedOutcome((*report.files)[worker.file],
                              "the worker formatting it ended unexpectedly (" + how + ")"));
    }
    pool.workers.erase(pool.workers.begin() + static_cast<std::ptrdiff_t>(index));
    if (filesLeft(pool, report)) startWorker(pool, report, fileArgs);
}

// Hands a file to every idle worker. A worker that has gone before it took
// its file is replaced, and the file waits for the next one.
void handOut(Pool& pool, Report& report, const std::vector<std::string>& fileArgs) {
    for (size_t i = pool.workers.size(); i-- > 0;) {
        PoolWorker& worker = pool.workers[i];
        if (worker.busy || !filesLeft(pool, report)) continue;
        if (!pool.again.empty()) {
            worker.file = pool.again.back();
            pool.again.pop_back();
        } else {
            worker.file = pool.next++;
        }
        worker.busy = true;
        if (platformSendAll(worker.process.channel, std::to_string(worker.file) + "\n") == 0)
            continue;
        pool.again.push_back(worker.file);
        worker.busy = false;
        replaceWorker(pool, i, report, fileArgs);
    }
}

// Reads what a worker sent; false when its channel has ended.
bool collect(PoolWorker& worker, Report& report) {
    if (platformReadSome(worker.process.channel, worker.inbox) <= 0) return false;
    FileOutcome outcome;
    int decoded = decodeOutcome(worker.inbox, outcome);
    if (decoded < 0) return false;
    if (decoded > 0) {
        worker.busy = false;
        deliver(report, worker.file, std::move(outcome));
    }
    return true;
}

// Waits for the busy workers and takes in what they send.
void collectOutcomes(Pool& pool, Report& report, const std::vector<std::string>& fileArgs) {
    std::vector<int> channels;
    for (const PoolWorker& w : pool.workers) channels.push_back(w.busy ? w.process.channel : -1);
    std::vector<bool> ready;
    platformWaitForInput(channels, report.progressWanted ? 100 : -1, ready);
    for (size_t i = pool.workers.size(); i-- > 0;)
        if (ready[i] && !collect(pool.workers[i], report)) replaceWorker(pool, i, report, fileArgs);
}

// Starts the workers and keeps them busy until every file has its outcome.
void runPool(Report& report, const std::vector<std::string>& fileArgs) {
    const size_t fileCount = report.files->size();
    size_t wanted = runOptions.jobs > 0 ? static_cast<size_t>(runOptions.jobs)
                                        : static_cast<size_t>(platformProcessorCount());
    wanted = std::min(wanted, fileCount);
    Pool pool;
    while (pool.workers.size() < wanted && startWorker(pool, report, fileArgs)) {
    }
    // Idle rounds: workers that keep going before they take a file end the run.
    for (int idleRounds = 0; report.finished < fileCount;) {
        handOut(pool, report, fileArgs);
        bool anyBusy = std::any_of(pool.workers.begin(), pool.workers.end(),
                                   [](const PoolWorker& w) { return w.busy; });
        idleRounds = anyBusy ? 0 : idleRounds + 1;
        if (pool.workers.empty() || idleRounds > 3) break;
        if (!anyBusy) continue;
        collectOutcomes(pool, report, fileArgs);
        showProgress(report);
    }
    if (pool.startError.empty()) pool.startError = "the workers ended";
    for (size_t file = pool.next; file < fileCount; ++file) pool.again.push_back(file);
    for (size_t file : pool.again)
        deliver(report, file,
                failedOutcome((*report.files)[file],
                              "no worker process to format it: " + pool.startError));
    for (PoolWorker& worker : pool.workers) platformReapWorker(worker.process);
}

// "N formatted, M changed, K refused" ("would change" where nothing is written).
void printSummary(const Report& report) {
    const char* changedWord = report.mode.inPlace ? " changed, " : " would change, ";
    consoleErr(std::to_string(report.formatted) + " formatted, " + std::to_string(report.changed) +
               changedWord + std::to_string(report.refused) + " refused\n");
}

// The paths must name files or directories; standard input cannot be taken.
bool pathsUsable(const ProjectRequest& request) {
    const char* problem = nullptr;
    if (request.paths.empty())
        problem = "-i, --check and --diff need the files or directories to format";
    for (const std::string& path : request.paths)
        if (path == "-" || path.empty())
            problem = "-i, --check and --diff format files, not standard input";
    if (problem == nullptr) return true;
    consoleErr(std::string("pasindent: ") + problem + "\n");
    return false;
}

} // namespace

int formatProject(const ProjectRequest& request) {
    if (!pathsUsable(request)) return statusUsage;
    WalkResult walk = walkPaths(request.paths);
    Report report;
    report.files = &walk.files;
    report.mode = ProjectMode{runOptions.inPlace, runOptions.check, runOptions.diff};
    report.outcomes.resize(walk.files.size());
    report.done.assign(walk.files.size(), false);
    report.progressWanted = platformStderrIsTerminal();
    report.start = Clock::now();
    for (const std::string& problem : walk.problems) {
        consoleErr(problem);
        ++report.refused;
        raiseStatus(report, statusFileError);
    }
    runPool(report, request.fileArgs);
    clearProgress(report);
    printSummary(report);
    return report.status;
}
