// The token check's comparison: the tokens of the result, as they come, are
// matched against the source's tokens waiting in their queue. What the
// formatter was told to leave out (gaps, comments in compressed output, the
// rest after a stop) is applied here, by each source token's offset, so that
// those announcements may come after the source bytes they concern.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "verify/token_scan.h"
#include "verify/verify.h"

namespace {

constexpr int64_t never = std::numeric_limits<int64_t>::max();

bool queueEmpty(const TokenQueue& q) {
    return q.head == q.tail;
}
const QueuedToken& queueFront(const TokenQueue& q) {
    return q.slots[q.head];
}

void queuePop(TokenQueue& q) {
    if (++q.head == q.tail) q.head = q.tail = 0;
}

void queueReset(TokenQueue& q) {
    q.head = q.tail = 0;
}

// Where the comparison stands on the source side.
enum HeadKind { headWait, headToken, headEnd, headStop };

bool sourceComplete(const TokenCheck& c) {
    return c.sourceDone || c.source.ended;
}

// Gaps that begin at or before offset at: tokens that begin inside one are
// dropped (true), those wholly before it are passed; either way the result's
// comments are passed over from there until the two sides agree again.
bool insideGap(TokenCheck& c, int64_t at) {
    while (c.nextGap < c.gaps.size() && c.gaps[c.nextGap].from <= at) {
        c.passingComments = true;
        if (at < c.gaps[c.nextGap].to) return true;
        ++c.nextGap;
    }
    return false;
}

// A comment at source offset `at` that is not compared: comments are off
// there, and it is no compiler directive.
bool commentIsOff(const TokenCheck& c, const QueuedToken& comment, int64_t at) {
    return at >= c.commentsOffFrom && (comment.lineKind & tokenDirective) == 0;
}

// The next source token to compare, after the ones that are not compared.
HeadKind sourceHead(TokenCheck& c) {
    for (;;) {
        if (queueEmpty(c.sourceTokens)) {
            if (!sourceComplete(c)) return headWait;
            insideGap(c, c.source.textEnd);
            return c.stopFrom <= c.source.textEnd ? headStop : headEnd;
        }
        const QueuedToken& t = queueFront(c.sourceTokens);
        if (t.start >= c.stopFrom) return headStop;
        bool dropped =
            insideGap(c, t.start) || (tokenKind(t) == tokenComment && commentIsOff(c, t, t.start));
        if (!dropped) return headToken;
        queuePop(c.sourceTokens);
    }
}

void fail(TokenCheck& c, int64_t line) {
    c.failed = true;
    c.partingLine = line;
}

// Whether the result comment r is passed over, with the source at head.
bool passResultComment(const TokenCheck& c, const QueuedToken& r, HeadKind head) {
    bool atEnd = head == headEnd;
    int64_t at = atEnd ? c.source.textEnd : queueFront(c.sourceTokens).start;
    if (commentIsOff(c, r, at)) return true;
    if ((r.lineKind & tokenNameComment) == 0 && !c.passingComments) return false;
    return atEnd || queueFront(c.sourceTokens).hash != r.hash;
}

// The source offset from which the plain comparison below must not go on: the
// next gap, the stop, comments off.
int64_t plainLimit(const TokenCheck& c) {
    int64_t limit = std::min(c.stopFrom, c.commentsOffFrom);
    return c.nextGap < c.gaps.size() ? std::min(limit, c.gaps[c.nextGap].from) : limit;
}

// Compares token for token while nothing is to be passed over: no source token
// at or beyond plainLimit, no result comment that the formatter may have added.
void comparePlain(TokenCheck& c) {
    if (c.passingComments) return;
    TokenQueue& sq = c.sourceTokens;
    TokenQueue& rq = c.resultTokens;
    size_t n = std::min(sq.tail - sq.head, rq.tail - rq.head);
    int64_t limit = plainLimit(c);
    const QueuedToken* s = sq.slots.data() + sq.head;
    const QueuedToken* r = rq.slots.data() + rq.head;
    size_t i = 0;
    for (; i < n; ++i) {
        if (s[i].start >= limit || (r[i].lineKind & tokenNameComment) != 0) break;
        if (s[i].hash != r[i].hash) {
            fail(c, tokenLine(s[i]));
            break;
        }
    }
    sq.head += i;
    rq.head += i;
    if (sq.head == sq.tail) sq.head = sq.tail = 0;
    if (rq.head == rq.tail) rq.head = rq.tail = 0;
}

// Compares every result token that can be compared now.
void compareQueued(TokenCheck& c) {
    while (!c.failed && !c.stopped && !queueEmpty(c.resultTokens)) {
        comparePlain(c);
        if (c.failed || queueEmpty(c.resultTokens)) return;
        HeadKind head = sourceHead(c);
        if (head == headWait) return;
        if (head == headStop) {
            c.stopped = true;
            return;
        }
        const QueuedToken& r = queueFront(c.resultTokens);
        if (tokenKind(r) == tokenComment && passResultComment(c, r, head)) {
            queuePop(c.resultTokens);
            continue;
        }
        if (head == headEnd) {
            fail(c, c.source.endLine); // the result has tokens the source lacks
            return;
        }
        const QueuedToken& s = queueFront(c.sourceTokens);
        if (s.hash != r.hash) {
            fail(c, tokenLine(s));
            return;
        }
        queuePop(c.sourceTokens);
        queuePop(c.resultTokens);
        c.passingComments = false;
    }
}

bool settled(const TokenCheck& c) {
    return c.failed || c.stopped;
}

// Inserts r into ranges, kept in order of their starts.
void insertRange(std::vector<ByteRange>& ranges, size_t from, ByteRange r) {
    auto later = [](const ByteRange& a, const ByteRange& b) { return a.from < b.from; };
    ranges.insert(std::upper_bound(ranges.begin() + static_cast<std::ptrdiff_t>(from), ranges.end(),
                                   r, later),
                  r);
}

} // namespace

void checkStart(TokenCheck& c) {
    scanStart(c.source);
    scanStart(c.result);
    c.nest = NestWatch{};
    queueReset(c.sourceTokens);
    queueReset(c.resultTokens);
    c.gaps.clear();
    c.nextGap = 0;
    c.cuts.clear();
    c.nextCut = 0;
    c.commentsOffFrom = never;
    c.stopFrom = never;
    c.sourceDone = false;
    c.failed = false;
    c.stopped = false;
    c.passingComments = false;
    c.partingLine = 0;
}

// Pieces are read and compared in parts of at most this many bytes, so that the
// tokens of a large piece do not all wait at once.
constexpr size_t comparePart = 16 * 1024;

// The source bytes of one part, just read, for the watch over nested comments:
// all of them while it runs, else from the part's first inner opener on. Bytes
// after the text's end (code 26) are no text and are not watched: what lies
// there must neither change the verdict nor make it depend on where the source
// was cut into parts.
// `before` is the stream's byte before the part (0: none).
void watchNesting(TokenCheck& c, const unsigned char* data, size_t n, int64_t partStart,
                  uint8_t before) {
    const unsigned char* end = c.source.ended ? data + (c.source.textEnd - partStart) : data + n;
    const unsigned char* from = data;
    if (!c.nest.active) {
        if (c.source.nestedFrom < 0) return;
        from = data + (c.source.nestedFrom - partStart);
        nestStart(c.nest, *from == '{', c.source.nestedLine); // else at the "*" of "(*"
    }
    int64_t line = nestRead(c.nest, from, end, from > data ? from[-1] : before);
    if (line > 0 && !c.failed) fail(c, line);
}

void checkSource(TokenCheck& c, const unsigned char* data, size_t size) {
    while (size > 0 && !settled(c) && !c.source.ended) {
        size_t n = std::min(size, comparePart);
        int64_t partStart = c.source.offset;
        uint8_t before = c.source.lastByte;
        c.source.nestedFrom = -1;
        scanBytes(c.source, c.sourceTokens, data, n);
        watchNesting(c, data, n, partStart, before);
        compareQueued(c);
        data += n;
        size -= n;
    }
}

// The next n bytes of the result, at most comparePart, none of them cut: how
// many were read.
size_t readResultPart(TokenCheck& c, const unsigned char* data, size_t size) {
    int64_t at = c.result.offset;
    while (c.nextCut < c.cuts.size() && c.cuts[c.nextCut].to <= at) ++c.nextCut;
    size_t n = std::min(size, comparePart);
    if (c.nextCut < c.cuts.size()) {
        const ByteRange& r = c.cuts[c.nextCut];
        if (r.from <= at) { // inside a cut
            n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(r.to - at), size));
            scanSkip(c.result, n);
            return n;
        }
        n = static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(r.from - at), n));
    }
    scanBytes(c.result, c.resultTokens, data, n);
    compareQueued(c);
    return n;
}

void checkResult(TokenCheck& c, const unsigned char* data, size_t size) {
    while (size > 0 && !settled(c) && !c.result.ended) {
        size_t n = readResultPart(c, data, size);
        data += n;
        size -= n;
    }
}

void checkResultCut(TokenCheck& c, int64_t from, int64_t to) {
    if (to > from) insertRange(c.cuts, c.nextCut, ByteRange{from, to});
}

void checkSourceGap(TokenCheck& c, int64_t from, int64_t to) {
    if (to > from) insertRange(c.gaps, c.nextGap, ByteRange{from, to});
}

void checkCommentsOffFrom(TokenCheck& c, int64_t sourceOffset) {
    c.commentsOffFrom = std::min(c.commentsOffFrom, sourceOffset);
}

void checkStopFrom(TokenCheck& c, int64_t sourceOffset) {
    c.stopFrom = std::min(c.stopFrom, sourceOffset);
}

bool checkWaitsForSource(const TokenCheck& c) {
    return !settled(c) && !queueEmpty(c.resultTokens) && !sourceComplete(c);
}

bool checkEnd(TokenCheck& c) {
    scanFinish(c.source, c.sourceTokens);
    scanFinish(c.result, c.resultTokens);
    c.sourceDone = true;
    compareQueued(c);
    if (settled(c)) return !c.failed;
    // The result is all compared: the source must have nothing more to compare.
    HeadKind head = sourceHead(c);
    if (head == headToken) fail(c, tokenLine(queueFront(c.sourceTokens)));
    return !c.failed;
}

int64_t checkPartingLine(const TokenCheck& c) {
    return c.failed ? c.partingLine : 0;
}

bool tokensAgree(std::string_view source, std::string_view result, int64_t* partingLine) {
    TokenCheck c;
    checkStart(c);
    // The two texts go in side by side, a piece of the source and then the
    // result up to the same share of its length, so that the queues stay short.
    constexpr size_t piece = 64 * 1024;
    const auto* s = reinterpret_cast<const unsigned char*>(source.data());
    const auto* r = reinterpret_cast<const unsigned char*>(result.data());
    size_t fedSource = 0, fedResult = 0;
    while (fedSource < source.size() && !checkFailed(c)) {
        size_t n = std::min(piece, source.size() - fedSource);
        checkSource(c, s + fedSource, n);
        fedSource += n;
        double share = static_cast<double>(fedSource) / static_cast<double>(source.size());
        size_t upTo = std::min(result.size(), static_cast<size_t>(share * result.size()));
        if (upTo > fedResult) checkResult(c, r + fedResult, upTo - fedResult);
        fedResult = std::max(fedResult, upTo);
    }
    if (fedResult < result.size()) checkResult(c, r + fedResult, result.size() - fedResult);
    bool agree = checkEnd(c);
    if (!agree && partingLine != nullptr) *partingLine = checkPartingLine(c);
    return agree;
}
