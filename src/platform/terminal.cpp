// The console on a terminal: ANSI escape sequences for the screen, raw mode
// for the keyboard, and the key codes of a PC keyboard made from the escape
// sequences that terminals send. The terminal's modes are put back on every way
// out: terminalEnd, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT; Ctrl-Z gives them back
// while the program is stopped.
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/run.h"
#include "platform/terminal.h"

namespace {

// ------------------------------------------------------------ terminal modes

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr size_t fatalSignalCount = sizeof fatalSignals / sizeof fatalSignals[0];

struct termios savedModes;
struct termios rawModes;
volatile sig_atomic_t rawActive = 0;
struct sigaction oldFatalActions[fatalSignalCount];
struct sigaction oldStopAction;

constexpr char resetAttributes[] = "\x1b[0m";
bool attributesChanged = false; // an attribute sequence went to the terminal

void writeRaw(const char* text, size_t size) {
    while (size > 0) {
        ssize_t n = write(1, text, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text += n;
        size -= static_cast<size_t>(n);
    }
}

void onFatalSignal(int sig) {
    if (rawActive) {
        tcsetattr(0, TCSANOW, &savedModes);
        rawActive = 0;
        writeRaw("\x1b[0m\n", 5);
    }
    signal(sig, SIG_DFL);
    raise(sig); // delivered as soon as this handler returns
}

void watchStop();

// Ctrl-Z: the terminal is given back while the program is stopped and taken
// again when it continues.
void onStop(int) {
    int savedErrno = errno;
    bool wasRaw = rawActive != 0;
    if (wasRaw) tcsetattr(0, TCSANOW, &savedModes);
    signal(SIGTSTP, SIG_DFL);
    sigset_t stopOnly;
    sigemptyset(&stopOnly);
    sigaddset(&stopOnly, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &stopOnly, nullptr);
    raise(SIGTSTP); // stops here until SIGCONT
    watchStop();
    if (wasRaw) tcsetattr(0, TCSANOW, &rawModes);
    errno = savedErrno;
}

void watchStop() {
    struct sigaction action {};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTSTP, &action, nullptr);
}

void watchSignals() {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < fatalSignalCount; ++i)
        sigaction(fatalSignals[i], &action, &oldFatalActions[i]);
    sigaction(SIGTSTP, nullptr, &oldStopAction);
    watchStop();
}

void unwatchSignals() {
    for (size_t i = 0; i < fatalSignalCount; ++i)
        sigaction(fatalSignals[i], &oldFatalActions[i], nullptr);
    sigaction(SIGTSTP, &oldStopAction, nullptr);
}

void enterRawMode() {
    if (rawActive || tcgetattr(0, &savedModes) != 0) return;
    rawModes = savedModes;
    rawModes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
    rawModes.c_iflag &= ~static_cast<tcflag_t>(IXON);
    rawModes.c_cc[VMIN] = 1;
    rawModes.c_cc[VTIME] = 0;
    watchSignals();
    rawActive = 1;
    if (tcsetattr(0, TCSADRAIN, &rawModes) != 0) {
        rawActive = 0;
        unwatchSignals();
    }
}

void leaveRawMode() {
    if (!rawActive) return;
    tcsetattr(0, TCSADRAIN, &savedModes);
    rawActive = 0;
    unwatchSignals();
}

// ------------------------------------------------------------------ output

std::string pendingOutput;

void flushOutput() {
    if (pendingOutput.empty()) return;
    consoleOut(pendingOutput);
    pendingOutput.clear();
}

// Colours 0 to 7 of a colour text screen, as ANSI colour digits.
constexpr char ansiColourDigit[8] = {'0', '4', '2', '6', '1', '5', '3', '7'};
uint8_t textAttribute = 7; // the colour in force, 0 to 15; 8 and up are bright

void sendAttribute() {
    bool bright = (textAttribute & 8) != 0;
    pendingOutput += bright ? "\x1b[1;9" : "\x1b[22;3";
    pendingOutput += ansiColourDigit[textAttribute & 7];
    pendingOutput += 'm';
    attributesChanged = true;
}

// ---------------------------------------------------------------- keyboard

constexpr int escapeWaitMs = 50;   // the rest of an escape sequence comes at once
constexpr int unknownScanCode = 1; // below 32: no case table maps it to a key
constexpr int scanPgUp = 73, scanPgDn = 81, scanUp = 72, scanDown = 80;

unsigned char keyBuffer[64];
size_t keyPos = 0;
size_t keyLength = 0;
bool inputEnded = false;
int pushedByte = -1;  // a byte read too far, given out again
int pendingScan = -1; // the scan code of the extended key just begun
size_t memoryKeyPos = 0;

bool inputArrives(int waitMs) {
    struct pollfd input {
        0, POLLIN, 0
    };
    int ready;
    do ready = poll(&input, 1, waitMs);
    while (ready < 0 && errno == EINTR);
    return ready > 0;
}

// The next byte of standard input, or -1 at its end. With shortWait, also -1
// when nothing arrives within the time an escape sequence takes.
int nextByte(bool shortWait) {
    if (pushedByte >= 0) {
        int b = pushedByte;
        pushedByte = -1;
        return b;
    }
    if (MemoryStreams* memory = runMemory()) {
        if (memoryKeyPos >= memory->input.size()) return -1;
        return static_cast<unsigned char>(memory->input[memoryKeyPos++]);
    }
    if (keyPos < keyLength) return keyBuffer[keyPos++];
    if (inputEnded) return -1;
    if (shortWait && !inputArrives(escapeWaitMs)) return -1;
    ssize_t n;
    do n = read(0, keyBuffer, sizeof keyBuffer);
    while (n < 0 && errno == EINTR);
    if (n <= 0) {
        inputEnded = true;
        return -1;
    }
    keyPos = 1;
    keyLength = static_cast<size_t>(n);
    return keyBuffer[0];
}

// ESC [ parameters final: PgUp is ESC [ 5 ~, PgDn ESC [ 6 ~, the arrows ESC [ A
// and ESC [ B.
int csiScanCode() {
    std::string parameters;
    for (int count = 0; count < 16; ++count) {
        int b = nextByte(true);
        if (b < 0) return unknownScanCode;
        if (b >= 0x40 && b <= 0x7E) {
            if (b == '~' && parameters == "5") return scanPgUp;
            if (b == '~' && parameters == "6") return scanPgDn;
            if (b == 'A' && parameters.empty()) return scanUp;
            if (b == 'B' && parameters.empty()) return scanDown;
            return unknownScanCode;
        }
        if (parameters.size() < 8) parameters += static_cast<char>(b);
    }
    return unknownScanCode;
}

// ESC O A and ESC O B: the arrows in the terminal's application mode.
int ss3ScanCode() {
    int b = nextByte(true);
    if (b == 'A') return scanUp;
    if (b == 'B') return scanDown;
    return unknownScanCode;
}

// After an ESC: the scan code of the sequence it begins, or -1 for a lone Esc.
int escapeScanCode() {
    int b = nextByte(true);
    if (b < 0) return -1;
    if (b == 27) {
        pushedByte = b;
        return -1;
    }
    if (b == '[') return csiScanCode();
    if (b == 'O') return ss3ScanCode();
    return unknownScanCode; // Alt with a key
}

} // namespace

// ---------------------------------------------------------------- interface

void terminalBegin() {
    keyPos = keyLength = 0;
    inputEnded = false;
    pushedByte = pendingScan = -1;
    memoryKeyPos = 0;
    textAttribute = 7;
    if (runMemory() == nullptr && isatty(0) != 0) enterRawMode();
}

void terminalEnd() {
    if (attributesChanged && runMemory() == nullptr) pendingOutput += resetAttributes;
    attributesChanged = false;
    flushOutput();
    leaveRawMode();
}

void terminalClearScreen() {
    pendingOutput += "\x1b[2J\x1b[H";
}

void terminalGotoXY(int16_t column, int16_t row) {
    pendingOutput += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

void terminalTextColour(uint8_t colour) {
    textAttribute = colour & 15;
    sendAttribute();
}

void terminalHighIntensity() {
    textAttribute = static_cast<uint8_t>(textAttribute | 8);
    sendAttribute();
}

void terminalLowIntensity() {
    textAttribute = static_cast<uint8_t>(textAttribute & 7);
    sendAttribute();
}

void terminalWrite(std::string_view text) {
    pendingOutput.append(text);
    if (pendingOutput.size() >= 4096) flushOutput();
}

int terminalReadKey() {
    flushOutput();
    if (pendingScan >= 0) {
        int scan = pendingScan;
        pendingScan = -1;
        return scan;
    }
    int b = nextByte(false);
    if (b < 0) return keyEndOfInput;
    if (b == '\r' || b == '\n') return 13;
    if (b != 27) return b;
    int scan = escapeScanCode();
    if (scan < 0) return 27;
    pendingScan = scan;
    return 0;
}

int16_t terminalRows() {
    if (runMemory() != nullptr) return 25;
    struct winsize size {};
    for (int fd : {1, 0}) {
        if (ioctl(fd, TIOCGWINSZ, &size) == 0 && size.ws_row > 0)
            return static_cast<int16_t>(size.ws_row > INT16_MAX ? INT16_MAX : size.ws_row);
    }
    return 25;
}
