// The unified diff of a file's change. Lines are compared by number (each
// distinct line text gets one); a line whose text the other side does not hold
// at all is an edit from the start and takes no part in the search (a file
// whose lines all moved in by a few blanks is then quick). The shortest edit
// script of the rest is found by the linear-space form of Myers' O(ND)
// algorithm: a point where the searches from both ends meet splits a range
// into two smaller ones. Memory stays proportional to the number of lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "project/project.h"

namespace {

constexpr int64_t contextLines = 3;

// The lines of a text, each with its line end ("\n") where it has one.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string_view::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// The lines that both sides hold, as line numbers (a, b) with their places in
// the texts (aLine, bLine), and per line of the texts whether the edit script
// deletes it (old side) or inserts it (new side); every other line is kept.
struct Comparison {
    std::vector<uint32_t> a, b;
    std::vector<size_t> aLine, bLine;
    std::vector<bool> deleted, inserted;
    std::vector<int64_t> forward, backward; // furthest x on each diagonal, offset by `middle`
    int64_t middle = 0;
};

// The search state of one range: the furthest x on each diagonal k (offset
// by `middle`; -1 where no path has come), and the diagonals left out on
// either side once their paths ran off the edge of the range.
struct Search {
    int64_t n, m, delta;
    int64_t aLo, bLo;
    int64_t kStart[2] = {0, 0}, kEnd[2] = {0, 0}; // forward, backward
};

inline bool sameLine(const Comparison& c, const Search& s, int64_t x, int64_t y, bool backward) {
    return backward ? c.a[s.aLo + s.n - 1 - x] == c.b[s.bLo + s.m - 1 - y]
                    : c.a[s.aLo + x] == c.b[s.bLo + y];
}

// One step d of the search from the start (side 0) or from the end on the
// reversed sides (side 1). Returns true with the split point (x, y), a point
// of a shortest edit script where the two searches meet.
bool searchStep(Comparison& c, Search& s, int side, int64_t d, int64_t& splitX, int64_t& splitY) {
    std::vector<int64_t>& own = side == 0 ? c.forward : c.backward;
    const std::vector<int64_t>& other = side == 0 ? c.backward : c.forward;
    const bool meetsHere = ((s.delta & 1) != 0) == (side == 0);
    for (int64_t k = -d + s.kStart[side]; k <= d - s.kEnd[side]; k += 2) {
        const int64_t at = c.middle + k;
        int64_t x =
            (k == -d || (k != d && own[at - 1] < own[at + 1])) ? own[at + 1] : own[at - 1] + 1;
        int64_t y = x - k;
        while (x < s.n && y < s.m && sameLine(c, s, x, y, side == 1)) ++x, ++y;
        own[at] = x;
        if (x > s.n) {
            s.kEnd[side] += 2; // ran off the right edge
        } else if (y > s.m) {
            s.kStart[side] += 2; // ran off the bottom edge
        } else if (meetsHere) {
            // The other search's point on the same diagonal, where it has been
            // there (d - 1 steps done from the end, or d from the start) and
            // stayed inside the range.
            const int64_t otherK = s.delta - k, otherD = side == 0 ? d - 1 : d;
            if (otherK < -otherD || otherK > otherD) continue;
            const int64_t ox = other[c.middle + otherK], oy = ox - otherK;
            if (ox < 0 || ox > s.n || oy < 0 || oy > s.m) continue;
            const int64_t forwardX = side == 0 ? x : ox;
            const int64_t backwardX = side == 0 ? s.n - ox : s.n - x;
            if (forwardX >= backwardX) {
                splitX = forwardX;
                splitY = forwardX - (side == 0 ? k : s.delta - k);
                return true;
            }
        }
    }
    return false;
}

// Marks the edits that turn a[aLo, aHi) into b[bLo, bHi).
void compareRange(Comparison& c, int64_t aLo, int64_t aHi, int64_t bLo, int64_t bHi) {
    while (aLo < aHi && bLo < bHi && c.a[aLo] == c.b[bLo]) ++aLo, ++bLo;
    while (aLo < aHi && bLo < bHi && c.a[aHi - 1] == c.b[bHi - 1]) --aHi, --bHi;
    if (aLo == aHi || bLo == bHi) {
        for (int64_t i = aLo; i < aHi; ++i) c.deleted[c.aLine[i]] = true;
        for (int64_t j = bLo; j < bHi; ++j) c.inserted[c.bLine[j]] = true;
        return;
    }
    // Both sides hold lines and differ at both ends: two edits at least, and
    // each part around the split point needs fewer than the whole.
    Search s{aHi - aLo, bHi - bLo, (aHi - aLo) - (bHi - bLo), aLo, bLo};
    const int64_t maxD = (s.n + s.m + 1) / 2;
    for (int64_t k = -maxD - 1; k <= maxD + 1; ++k)
        c.forward[c.middle + k] = c.backward[c.middle + k] = -1;
    c.forward[c.middle + 1] = c.backward[c.middle + 1] = 0;
    int64_t x = 0, y = 0;
    for (int64_t d = 0; d <= maxD; ++d) {
        if (searchStep(c, s, 0, d, x, y) || searchStep(c, s, 1, d, x, y)) {
            compareRange(c, aLo, aLo + x, bLo, bLo + y);
            compareRange(c, aLo + x, aHi, bLo + y, bHi);
            return;
        }
    }
    for (int64_t i = aLo; i < aHi; ++i) c.deleted[c.aLine[i]] = true; // not reached
    for (int64_t j = bLo; j < bHi; ++j) c.inserted[c.bLine[j]] = true;
}

// Numbers the lines of both sides (equal texts, equal numbers) and keeps for
// the search those whose text the other side holds too; the others are edits.
void numberLines(const std::vector<std::string_view>& before,
                 const std::vector<std::string_view>& after, Comparison& c) {
    std::unordered_map<std::string_view, uint32_t> numbers;
    auto numberOf = [&numbers](std::string_view line) {
        auto found = numbers.emplace(line, static_cast<uint32_t>(numbers.size()));
        return found.first->second;
    };
    std::vector<uint32_t> a, b;
    for (std::string_view line : before) a.push_back(numberOf(line));
    for (std::string_view line : after) b.push_back(numberOf(line));
    std::vector<uint8_t> inA(numbers.size(), 0), inB(numbers.size(), 0);
    for (uint32_t n : a) inA[n] = 1;
    for (uint32_t n : b) inB[n] = 1;
    c.deleted.assign(a.size(), false);
    c.inserted.assign(b.size(), false);
    for (size_t i = 0; i < a.size(); ++i) {
        c.deleted[i] = inB[a[i]] == 0;
        if (c.deleted[i]) continue;
        c.a.push_back(a[i]);
        c.aLine.push_back(i);
    }
    for (size_t j = 0; j < b.size(); ++j) {
        c.inserted[j] = inA[b[j]] == 0;
        if (c.inserted[j]) continue;
        c.b.push_back(b[j]);
        c.bLine.push_back(j);
    }
}

// A run of edits: a[a0, a1) are deleted and b[b0, b1) inserted in their place.
struct Change {
    int64_t a0, a1, b0, b1;
};

// The runs of edits, in order, with the kept lines between them.
std::vector<Change> changesOf(const Comparison& c) {
    std::vector<Change> changes;
    const int64_t n = static_cast<int64_t>(c.deleted.size());
    const int64_t m = static_cast<int64_t>(c.inserted.size());
    int64_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && !c.deleted[i] && !c.inserted[j]) {
            ++i, ++j;
            continue;
        }
        Change change{i, i, j, j};
        while (change.a1 < n && c.deleted[change.a1]) ++change.a1;
        while (change.b1 < m && c.inserted[change.b1]) ++change.b1;
        changes.push_back(change);
        i = change.a1;
        j = change.b1;
    }
    return changes;
}

// One line of a hunk, with the mark for a line that has no line end.
void putLine(std::string& out, char mark, std::string_view line) {
    out.push_back(mark);
    out.append(line);
    if (line.empty() || line.back() != '\n') out.append("\n\\ No newline at end of file\n");
}

// "-start,count": an empty range names the line before it.
std::string range(int64_t start, int64_t count) {
    return std::to_string(count == 0 ? start : start + 1) + "," + std::to_string(count);
}

// The hunk of changes[first..last] with its context.
void putHunk(std::string& out, const std::vector<Change>& changes, size_t first, size_t last,
             const std::vector<std::string_view>& before,
             const std::vector<std::string_view>& after) {
    const int64_t lead = std::min(contextLines, changes[first].a0);
    const int64_t aStart = changes[first].a0 - lead, bStart = changes[first].b0 - lead;
    const int64_t trail =
        std::min(contextLines, static_cast<int64_t>(before.size()) - changes[last].a1);
    const int64_t aEnd = changes[last].a1 + trail, bEnd = changes[last].b1 + trail;
    out += "@@ -" + range(aStart, aEnd - aStart) + " +" + range(bStart, bEnd - bStart) + " @@\n";
    int64_t i = aStart;
    for (size_t n = first; n <= last; ++n) {
        const Change& change = changes[n];
        for (; i < change.a0; ++i) putLine(out, ' ', before[i]);
        for (; i < change.a1; ++i) putLine(out, '-', before[i]);
        for (int64_t j = change.b0; j < change.b1; ++j) putLine(out, '+', after[j]);
    }
    for (; i < aEnd; ++i) putLine(out, ' ', before[i]);
}

// One header line's path, "a/NAME" or "b/NAME", as patch and git apply read
// it: a name that holds a quote, a backslash or a control character is written
// in double quotes with C escapes; a name with a blank is followed by a tab,
// which tells where it ends.
std::string headerPath(const char* side, const std::string& name) {
    const std::string path = side + name;
    bool quoted = false, blank = false;
    for (unsigned char c : path) {
        quoted = quoted || c == '"' || c == '\\' || c < 0x20 || c == 0x7f;
        blank = blank || c == ' ';
    }
    if (!quoted) return blank ? path + "\t" : path;
    static const char octal[] = "01234567";
    std::string out = "\"";
    for (unsigned char c : path) {
        const char* escape = c == '"'    ? "\\\""
                             : c == '\\' ? "\\\\"
                             : c == '\t' ? "\\t"
                             : c == '\n' ? "\\n"
                                         : nullptr;
        if (escape != nullptr) {
            out += escape;
        } else if (c < 0x20 || c == 0x7f) {
            out += '\\';
            out += octal[c >> 6];
            out += octal[(c >> 3) & 7];
            out += octal[c & 7];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

} // namespace

std::string unifiedDiff(const std::string& name, std::string_view before, std::string_view after) {
    if (before == after) return "";
    const std::vector<std::string_view> a = splitLines(before), b = splitLines(after);
    Comparison c;
    numberLines(a, b, c);
    c.middle = static_cast<int64_t>(c.a.size() + c.b.size()) + 2;
    c.forward.assign(static_cast<size_t>(2 * c.middle + 1), 0);
    c.backward.assign(static_cast<size_t>(2 * c.middle + 1), 0);
    compareRange(c, 0, static_cast<int64_t>(c.a.size()), 0, static_cast<int64_t>(c.b.size()));

    const std::vector<Change> changes = changesOf(c);
    std::string out = "--- " + headerPath("a/", name) + "\n+++ " + headerPath("b/", name) + "\n";
    size_t first = 0;
    for (size_t n = 0; n < changes.size(); ++n) {
        // Changes with no more than twice the context between them share a hunk.
        bool joinsNext =
            n + 1 < changes.size() && changes[n + 1].a0 - changes[n].a1 <= 2 * contextLines;
        if (joinsNext) continue;
        putHunk(out, changes, first, n, a, b);
        first = n + 1;
    }
    return out;
}
