// The unified diff of --diff: hunks with three lines of context, ranges as
// patch reads them, the mark for a last line without a line end, and a
// shortest edit script that turns the old text into the new one.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "project/project.h"

namespace {

struct DiffCase {
    const char* what;
    std::string before;
    std::string after;
    std::string hunks; // what follows the two header lines
};

TEST(UnifiedDiff, HunksAsPatchReadsThem) {
    const DiffCase cases[] = {
        {"one line changed in the middle", "a\nb\nc\nd\ne\nf\ng\nh\ni\n",
         "a\nb\nc\nd\nE\nf\ng\nh\ni\n", "@@ -2,7 +2,7 @@\n b\n c\n d\n-e\n+E\n f\n g\n h\n"},
        {"an insertion at the top", "a\nb\n", "new\na\nb\n", "@@ -1,2 +1,3 @@\n+new\n a\n b\n"},
        {"a deletion at the end", "a\nb\nc\nd\ne\n", "a\nb\nc\nd\n",
         "@@ -2,4 +2,3 @@\n b\n c\n d\n-e\n"},
        {"changes 6 lines apart share a hunk", "1\n2\n3\n4\n5\n6\n7\n8\n",
         "x\n2\n3\n4\n5\n6\n7\ny\n", "@@ -1,8 +1,8 @@\n-1\n+x\n 2\n 3\n 4\n 5\n 6\n 7\n-8\n+y\n"},
        {"changes 7 lines apart make two", "1\n2\n3\n4\n5\n6\n7\n8\n9\n",
         "x\n2\n3\n4\n5\n6\n7\n8\ny\n",
         "@@ -1,4 +1,4 @@\n-1\n+x\n 2\n 3\n 4\n@@ -6,4 +6,4 @@\n 6\n 7\n 8\n-9\n+y\n"},
        {"the old last line had no line end", "a\nb", "a\nb\n",
         "@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"the new last line has none", "a\n", "a\nb",
         "@@ -1,1 +1,2 @@\n a\n+b\n\\ No newline at end of file\n"},
        {"an empty old text", "", "a\n", "@@ -0,0 +1,1 @@\n+a\n"},
        {"lines ended by CR LF are compared whole", "a\r\nb\r\n", "a\r\nb\n",
         "@@ -1,2 +1,2 @@\n a\r\n-b\r\n+b\n"},
    };
    for (const DiffCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string expected = "--- a/src/x.pas\n+++ b/src/x.pas\n" + c.hunks;
        EXPECT_EQ(unifiedDiff("src/x.pas", c.before, c.after), expected);
    }
    EXPECT_EQ(unifiedDiff("x.pas", "same\n", "same\n"), "");
}

// The header names a file as patch and git apply read it back: a name with a
// blank ends with a tab; one with a quote, a backslash or a control character
// is quoted.
TEST(UnifiedDiff, HeaderNamesAsPatchAndGitReadThem) {
    const struct {
        const char* name;
        const char* header;
    } cases[] = {
        {"src/x.pas", "--- a/src/x.pas\n+++ b/src/x.pas\n"},
        {"my dir/x y.pas", "--- a/my dir/x y.pas\t\n+++ b/my dir/x y.pas\t\n"},
        {"tab\tx.pas", "--- \"a/tab\\tx.pas\"\n+++ \"b/tab\\tx.pas\"\n"},
        {"line\nend.pas", "--- \"a/line\\nend.pas\"\n+++ \"b/line\\nend.pas\"\n"},
        {"say \"hi\".pas", "--- \"a/say \\\"hi\\\".pas\"\n+++ \"b/say \\\"hi\\\".pas\"\n"},
        {"back\\slash.pas", "--- \"a/back\\\\slash.pas\"\n+++ \"b/back\\\\slash.pas\"\n"},
        {"bell\a\x7f.pas", "--- \"a/bell\\007\\177.pas\"\n+++ \"b/bell\\007\\177.pas\"\n"},
        {"\xc3\xa9t\xc3\xa9.pas", "--- a/\xc3\xa9t\xc3\xa9.pas\n+++ b/\xc3\xa9t\xc3\xa9.pas\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string diff = unifiedDiff(c.name, "a\n", "b\n");
        EXPECT_EQ(diff, std::string(c.header) + "@@ -1,1 +1,1 @@\n-a\n+b\n");
    }
}

// ---------------------------------------------------------------- property

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(pos, end - pos));
        pos = end;
    }
    return lines;
}

// Applies a unified diff the way patch does, checking every context and
// removed line against the old text; returns the new text.
std::string applyDiff(const std::string& before, const std::string& diff) {
    std::vector<std::string> old = linesOf(before), lines = linesOf(diff), out;
    size_t at = 0; // next old line
    for (size_t i = 2; i < lines.size();) {
        const std::string& head = lines[i++];
        EXPECT_EQ(head.compare(0, 4, "@@ -"), 0) << head;
        size_t comma = 0;
        long start = std::stol(head.substr(4), &comma);
        long count = std::stol(head.substr(4 + comma + 1));
        // an empty old range names the line before it
        size_t first = static_cast<size_t>(count == 0 ? start : start - 1);
        EXPECT_LE(at, first);
        while (at < first && at < old.size()) out.push_back(old[at++]);
        while (i < lines.size() && lines[i].compare(0, 2, "@@") != 0) {
            std::string line = lines[i++].substr(1);
            char mark = lines[i - 1][0];
            if (i < lines.size() && lines[i] == "\\ No newline at end of file\n") {
                line.pop_back();
                ++i;
            }
            if (mark == '+') {
                out.push_back(line);
                continue;
            }
            EXPECT_LT(at, old.size());
            if (at < old.size()) {
                EXPECT_EQ(old[at], line);
            }
            ++at;
            if (mark == ' ') out.push_back(line);
        }
    }
    while (at < old.size()) out.push_back(old[at++]);
    std::string text;
    for (const std::string& line : out) text += line;
    return text;
}

// The least number of lines removed and added: both lengths less twice the
// longest common subsequence.
size_t shortestEdit(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::vector<size_t>> common(a.size() + 1, std::vector<size_t>(b.size() + 1, 0));
    for (size_t i = a.size(); i-- > 0;)
        for (size_t j = b.size(); j-- > 0;)
            common[i][j] = a[i] == b[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    return a.size() + b.size() - 2 * common[0][0];
}

size_t editsIn(const std::string& diff) {
    size_t edits = 0;
    std::vector<std::string> lines = linesOf(diff);
    for (size_t i = 2; i < lines.size(); ++i)
        if (lines[i][0] == '+' || lines[i][0] == '-') ++edits;
    return edits;
}

// Lines from a few texts that repeat, and now and then one that only this
// side holds.
std::string randomText(std::mt19937& random, int maxLines) {
    static const char* const pieces[] = {"a\n", "b\n", "c\n", "begin\n", "end\n"};
    static int unique = 0;
    std::uniform_int_distribution<int> count(0, maxLines), piece(0, 5), ending(0, 5);
    std::string text;
    for (int n = count(random); n > 0; --n) {
        int p = piece(random);
        text += p < 5 ? std::string(pieces[p]) : "only " + std::to_string(++unique) + "\n";
    }
    if (!text.empty() && ending(random) == 0) text.pop_back(); // no line end at the end
    return text;
}

TEST(UnifiedDiff, EveryDiffTurnsTheOldTextIntoTheNewWithFewestEdits) {
    std::mt19937 random(20261224);
    for (int round = 0; round < 3000; ++round) {
        const int size = round < 2000 ? 12 : 60;
        std::string before = randomText(random, size), after = randomText(random, size);
        SCOPED_TRACE("before:\n" + before + "\nafter:\n" + after);
        std::string diff = unifiedDiff("f", before, after);
        if (before == after) {
            EXPECT_EQ(diff, "");
            continue;
        }
        EXPECT_EQ(applyDiff(before, diff), after);
        EXPECT_EQ(editsIn(diff), shortestEdit(linesOf(before), linesOf(after)));
    }
}

TEST(UnifiedDiff, AFileWhoseEveryLineChanges) {
    std::string before, after;
    for (int i = 0; i < 20000; ++i) {
        before += "line " + std::to_string(i) + "\n";
        after += "   line " + std::to_string(i) + "\n";
    }
    std::string diff = unifiedDiff("big.pas", before, after);
    EXPECT_EQ(editsIn(diff), 40000u);
    EXPECT_EQ(applyDiff(before, diff), after);
}

} // namespace
