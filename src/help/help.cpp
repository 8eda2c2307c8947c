// The help viewer. The help file is plain text: one screen line per text line,
// pages separated by lines that read ".PA", and the character 2 switching high
// intensity on and off. On a terminal it is shown page by page above a key
// legend; anywhere else its text is written out plainly.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "args/args.h"
#include "help/help.h"
#include "nls/nls.h"
#include "platform/platform.h"
#include "platform/terminal.h"

std::string helpFileName;

namespace {

const std::string helpFileExtension = "HLP";
const std::string pageEnd = ".PA";
constexpr int16_t helpLinesMax = 200;
constexpr size_t helpLineLength = 80;
constexpr char highlightSwitch = 2;
constexpr uint8_t helpTextColour = 15;

// Slots 1 to 200 hold the file's lines; slot 0 the number of lines plus 1, as
// decimal text, from the loader to the viewer.
std::vector<std::string> helpLines;

struct HelpView {
    int16_t endLine;  // number of lines plus 1
    int16_t nextLine; // the next line to show
    int16_t pageBack; // where a backward page search starts
    bool highlight;
};
HelpView view;

// Gives the terminal back on every way out of the viewer.
struct ConsoleSession {
    ~ConsoleSession() {
        terminalEnd();
        helpLines.clear();
        helpLines.shrink_to_fit();
    }
};

size_t lastComponentStart(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

// The program's name without its extension, with the "." that the extension
// follows; a name without "." gets one.
std::string nameWithDot(const std::string& name, bool firstDot) {
    size_t dot = firstDot ? name.find('.') : name.rfind('.');
    if (dot == std::string::npos) return name + ".";
    return name.substr(0, dot + 1);
}

// --------------------------------------------------------------- the file

int peekHelpChar(std::FILE* file, const std::string& name) {
    int c = std::getc(file);
    if (c == EOF) {
        if (std::ferror(file)) fileError(name, errno);
        return EOF;
    }
    std::ungetc(c, file);
    return c;
}

// The text ends at the end of the file or at the end-of-file mark, code 26.
bool helpFileAtEnd(std::FILE* file, const std::string& name) {
    int c = peekHelpChar(file, name);
    return c == EOF || c == 26;
}

// One line, cut to its first 80 characters; it ends at LF, CR LF or CR.
std::string readHelpLine(std::FILE* file, const std::string& name) {
    std::string line;
    for (;;) {
        int c = peekHelpChar(file, name);
        if (c == EOF || c == 26) break;
        std::getc(file);
        if (c == '\n') break;
        if (c == '\r') {
            if (peekHelpChar(file, name) == '\n') std::getc(file);
            break;
        }
        if (line.size() < helpLineLength) line += static_cast<char>(c);
    }
    return line;
}

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using HelpFile = std::unique_ptr<std::FILE, FileCloser>;

[[noreturn]] void helpBufferOverflow() {
    terminalWrite("Internal HELP buffer too small (" + std::to_string(helpLinesMax) + " lines)\n");
    terminalEnd();
    endRun(statusFileError);
}

// ------------------------------------------------------------- the screen

void setHighlight(bool on) {
    view.highlight = on;
    if (on)
        terminalHighIntensity();
    else
        terminalLowIntensity();
}

// Five blanks, then the line; each character 2 switches the highlight.
void showHelpLine(const std::string& line) {
    terminalWrite("     ");
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != highlightSwitch) continue;
        terminalWrite(std::string_view(line).substr(start, i - start));
        setHighlight(!view.highlight);
        start = i + 1;
    }
    terminalWrite(std::string_view(line).substr(start));
    terminalWrite("\n");
}

// The text as it is, for a screen that is not a terminal.
void writeHelpPlainly() {
    for (int16_t n = 1; n < view.endLine; ++n) {
        const std::string& line = helpLines[static_cast<size_t>(n)];
        if (line == pageEnd) continue;
        std::string text = "     ";
        for (char c : line)
            if (c != highlightSwitch) text += c;
        terminalWrite(text + "\n");
    }
}

bool isPageEnd(int16_t n) {
    return helpLines[static_cast<size_t>(n)] == pageEnd;
}

void showPage() {
    view.pageBack = view.nextLine - 1 < 1 ? 1 : static_cast<int16_t>(view.nextLine - 1);
    terminalClearScreen();
    setHighlight(false);
    while (view.nextLine < view.endLine && !isPageEnd(view.nextLine)) {
        showHelpLine(helpLines[static_cast<size_t>(view.nextLine)]);
        ++view.nextLine;
    }
    showHelpKeys();
}

// --------------------------------------------------------------- the keys

// The end of the input leaves the viewer, like Esc.
int readDispatchCode() {
    for (;;) {
        int key = terminalReadKey();
        if (key == keyEndOfInput) return 27;
        unsigned char code = upperChar(static_cast<unsigned char>(key));
        if (code == 27 || code == 'N' || code == 'P') return code;
        if (code != 0) continue;
        int scan = terminalReadKey();
        if (scan == keyEndOfInput) return 27;
        return upperChar(static_cast<unsigned char>(scan));
    }
}

void pageBackward() {
    do --view.pageBack;
    while (view.pageBack >= 1 && !isPageEnd(view.pageBack));
    view.nextLine = static_cast<int16_t>(view.pageBack + 1);
}

// Past the ".PA" that ended the page; after the last page, that page again.
void pageForward() {
    if (view.nextLine != view.endLine)
        ++view.nextLine;
    else
        view.nextLine = view.pageBack == 1 ? 1 : static_cast<int16_t>(view.pageBack + 1);
}

void dispatchKey(int code) {
    switch (code) {
    case 73: // PgUp, "P"
    case 80: // Down-arrow
        pageBackward();
        break;
    case 81: // PgDn
    case 78: // "N"
        pageForward();
        break;
    case 27: // Esc
        view.nextLine = view.endLine;
        terminalWrite("\n");
        break;
    default: // another extended key: the display resumes where it stopped
        break;
    }
}

// ----------------------------------------------------- no help available

// Waits for Enter, or for the end of the input.
void showMissingFile(bool onTerminal) {
    if (onTerminal) {
        terminalBegin();
        terminalGotoXY(2, terminalRows());
    }
    helpFileName = helpCommandName(helpFileName);
    terminalWrite("No help available for command " + helpFileName + ". Press <RETURN>\n");
    if (!onTerminal) return;
    for (;;) {
        int key = terminalReadKey();
        if (key == 13 || key == keyEndOfInput) return;
    }
}

// The name that showHelp builds, or the installed file when that is missing.
// False when neither exists. The names are kept whole: a program installed
// under a long path still finds the help file beside it.
bool findHelpFile() {
    if (!helpFileName.empty()) return fileExists(helpFileName);
    std::string programPath = ownProgramPath();
    helpFileName = helpFileNameFor(programPath, envValue("HelpDir"));
    if (fileExists(helpFileName)) return true;
    std::string installed = installedHelpFileName(programPath);
    if (!fileExists(installed)) return false;
    helpFileName = installed;
    return true;
}

void pageThroughHelp() {
    terminalBegin();
    terminalTextColour(helpTextColour);
    while (view.nextLine < view.endLine) {
        showPage();
        dispatchKey(readDispatchCode());
    }
}

} // namespace

// ---------------------------------------------------------------- interface

std::string helpFileNameFor(const std::string& programPath, const std::string& helpDir) {
    if (!helpDir.empty()) {
        std::string name = programPath.substr(lastComponentStart(programPath));
        return helpDir + nameWithDot(name, true) + helpFileExtension;
    }
    size_t start = lastComponentStart(programPath);
    return programPath.substr(0, start) + nameWithDot(programPath.substr(start), false) +
           helpFileExtension;
}

std::string installedHelpFileName(const std::string& programPath) {
    size_t start = lastComponentStart(programPath);
    std::string directory = start == 0 ? "." : programPath.substr(0, start - 1);
    return directory + "/../share/pasindent/" + nameWithDot(programPath.substr(start), false) +
           helpFileExtension;
}

std::string helpCommandName(const std::string& fileName) {
    std::string name = fileName.substr(lastComponentStart(fileName));
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

void resetHelp() {
    helpFileName.clear();
    helpLines.clear();
    helpLines.shrink_to_fit();
    view = HelpView{};
}

void loadHelpLines() {
    HelpFile file(std::fopen(helpFileName.c_str(), "rb"));
    if (!file) fileError(helpFileName, errno);
    int16_t slot = 1;
    while (!helpFileAtEnd(file.get(), helpFileName)) {
        helpLines[static_cast<size_t>(slot)] = readHelpLine(file.get(), helpFileName);
        ++slot;
        if (!helpFileAtEnd(file.get(), helpFileName) && slot > helpLinesMax) helpBufferOverflow();
    }
    helpLines[0] = std::to_string(slot);
}

void showHelpKeys() {
    terminalGotoXY(3, terminalRows());
    terminalLowIntensity();
    terminalWrite("Press ");
    terminalHighIntensity();
    terminalWrite("'PgDn'");
    terminalLowIntensity();
    terminalWrite(" for next page ");
    terminalHighIntensity();
    terminalWrite("'PgUp'");
    terminalLowIntensity();
    terminalWrite(" for previous, ");
    terminalHighIntensity();
    terminalWrite("'Esc'");
    terminalLowIntensity();
    terminalWrite(" to exit Help file.");
}

void showHelp() {
    ConsoleSession session;
    bool onTerminal = stdoutIsTerminal();
    view.nextLine = 1;
    if (!findHelpFile()) {
        showMissingFile(onTerminal);
        return;
    }
    helpLines.assign(static_cast<size_t>(helpLinesMax) + 1, std::string());
    loadHelpLines();
    view.endLine = static_cast<int16_t>(std::stoi(helpLines[0]));
    if (onTerminal)
        pageThroughHelp();
    else
        writeHelpPlainly();
}
