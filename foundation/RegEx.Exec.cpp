#include "RegEx.Exec.h"

#include <cstring>

using namespace RegEx::Unicode;

namespace {

constexpr int32_t kMaxFrames = 1398101;
constexpr int32_t kMaxTrail = 0x200000;
constexpr int64_t kMaxCallBytes = 64 * 1024 * 1024;
constexpr int64_t kMaxMemoBytes = 0x1000000;

enum FrameKind : int32_t { fkSplit = 0, fkGreedy = 1, fkLazy = 2, fkBehind = 3, fkCut = 4 };

constexpr uint8_t kStatusMatch = 0, kStatusNoMatch = 1, kStatusBudget = 2;

bool isRegionalIndicatorAt(const uint8_t* s, int64_t at) {
    return s[at] == 0xF0 && s[at + 1] == 0x9F && s[at + 2] == 0x87 && s[at + 3] >= 0xA6 &&
           s[at + 3] <= 0xBF;
}

// One search over a scratch; the scratch holds all state so that it can be reused.
class Machine {
public:
    Machine(TRegExScratch& s) : m_s(s), m_p(*s.Program), m_code(s.Program->Code.data()) {}

    uint8_t Run(int64_t start);
    int64_t MatchOne(const TRegExInstr& in, int64_t p) const;
    int64_t FindLiteral(const std::string& t, int64_t from) const;
    int64_t NextStart(int64_t a, int64_t last);
    int64_t nextCodePoint(int64_t p) const {
        uint32_t cp;
        return p + DecodeUtf8(m_s.Subject + p, m_s.Subject + m_s.Length, cp);
    }

private:
    int64_t slot(int32_t i) const { return m_s.Slots[size_t(i)]; }
    void setSlot(int32_t i, int64_t v);
    void undoTo(int32_t height);
    void push(int32_t kind, int32_t target, int64_t position, int64_t limit = 0);
    bool visited(int32_t point, int64_t p);
    bool backtrack(int32_t& pc, int64_t& p);
    bool assertAt(const TRegExInstr& in, int64_t p) const;
    bool betweenCrLf(int64_t p) const {
        return p >= 1 && p < m_s.Length && m_s.Subject[p - 1] == '\r' && m_s.Subject[p] == '\n';
    }
    int64_t lineBreakLength(int64_t p) const;
    bool lineBreakBefore(int64_t p) const;
    int hintByte(int32_t pc) const;
    bool repeat(int32_t& pc, int64_t& p);
    bool backref(const TRegExInstr& in, int64_t& p) const;
    bool back(int32_t pc, int64_t& p);
    int regionalParity(int64_t p);
    int call(int32_t& pc, int64_t p);
    void ret(int32_t& pc);
    bool matched(int64_t p);
    void loopStep(const TRegExInstr& in, int32_t& pc, int64_t p);
    void cut(int32_t atomic);
    bool lookEnd(const TRegExInstr& in, int32_t& pc, int64_t& p);
    bool grapheme(int64_t& p);
    bool split(const TRegExInstr& in, int32_t& pc, int64_t p);
    // Executes one instruction; false when it fails. A refused call sets m_refused.
    bool step(int32_t& pc, int64_t& p);

    bool m_refused = false;

    TRegExScratch& m_s;
    const TRegExProgram& m_p;
    const TRegExInstr* m_code;
};

void Machine::setSlot(int32_t i, int64_t v) {
    if (m_s.TrailCount == int32_t(m_s.Trail.size())) {
        if (m_s.Trail.size() >= size_t(kMaxTrail)) {
            m_s.Budget = -1;
            m_s.Slots[size_t(i)] = v;
            return;
        }
        m_s.Trail.resize(m_s.Trail.size() * 2 + 64);
    }
    m_s.Trail[size_t(m_s.TrailCount++)] = {i, m_s.Slots[size_t(i)]};
    m_s.Slots[size_t(i)] = v;
}

void Machine::undoTo(int32_t height) {
    while (m_s.TrailCount > height) {
        const TRegExTrailItem& t = m_s.Trail[size_t(--m_s.TrailCount)];
        m_s.Slots[size_t(t.Slot)] = t.Previous;
    }
}

void Machine::push(int32_t kind, int32_t target, int64_t position, int64_t limit) {
    if (m_s.FrameCount == int32_t(m_s.Frames.size())) {
        if (m_s.Frames.size() > size_t(kMaxFrames)) {
            m_s.Budget = -1;
            return;
        }
        m_s.Frames.resize(m_s.Frames.size() * 2 + 64);
    }
    m_s.Frames[size_t(m_s.FrameCount++)] = {target | (kind << 24), m_s.TrailCount, position, limit};
}

bool Machine::visited(int32_t point, int64_t p) {
    if (p < m_s.SearchStart)
        return false;
    const TRegExMemoPoint& mp = m_p.MemoPoints[size_t(point)];
    int64_t bitIndex = int64_t(m_p.MemoBits) * (p - m_s.SearchStart) + mp.Base;
    for (int32_t i = 0; i < mp.GuardCount; i++)
        if (slot(mp.Guards[i]) < p)
            bitIndex += int64_t(1) << i;
    const int64_t word = bitIndex >> 5;
    if (word >= int64_t(m_s.MemoBits.size()))
        return false;
    const uint32_t mask = 1u << (bitIndex & 31);
    uint32_t& w = m_s.MemoBits[size_t(word)];
    if (w & mask)
        return true;
    w |= mask;
    if (word < m_s.MemoLow)
        m_s.MemoLow = word;
    if (word > m_s.MemoHigh)
        m_s.MemoHigh = word;
    return false;
}

int64_t Machine::lineBreakLength(int64_t p) const {
    if (p >= m_s.Length)
        return 0;
    const uint8_t b = m_s.Subject[p];
    if (b == '\r')
        return (p + 1 < m_s.Length && m_s.Subject[p + 1] == '\n') ? 2 : 1;
    if (b >= 0x0A && b <= 0x0C)
        return 1;
    if (b < 0x80)
        return 0;
    uint32_t cp;
    const int n = DecodeUtf8(m_s.Subject + p, m_s.Subject + m_s.Length, cp);
    return IsLineBreak(cp) ? n : 0;
}

bool Machine::lineBreakBefore(int64_t p) const {
    if (p <= 0)
        return false;
    uint32_t cp;
    DecodeUtf8Back(m_s.Subject, m_s.Subject + p, cp);
    return IsLineBreak(cp);
}

int64_t Machine::MatchOne(const TRegExInstr& in, int64_t p) const {
    const int64_t left = m_s.Length - p;
    if (left <= 0)
        return 0;
    const uint8_t* s = m_s.Subject + p;
    const uint8_t* e = m_s.Subject + m_s.Length;
    switch (in.Op) {
    case opBytes:
        if (left < in.B)
            return 0;
        return std::memcmp(s, m_p.Literals.data() + in.A, size_t(in.B)) == 0 ? in.B : 0;
    case opBytesFold: {
        const uint8_t* lit = reinterpret_cast<const uint8_t*>(m_p.Literals.data()) + in.A;
        const uint8_t* litEnd = lit + in.B;
        const uint8_t* q = s;
        while (lit < litEnd) {
            if (q >= e)
                return 0;
            uint32_t want, have;
            lit += DecodeUtf8(lit, litEnd, want);
            q += DecodeUtf8(q, e, have);
            if (FoldCase(have) != want)
                return 0;
        }
        return q - s;
    }
    case opSet: {
        uint32_t cp;
        const int n = DecodeUtf8(s, e, cp);
        return m_p.Sets[size_t(in.A)].Matches(cp) ? n : 0;
    }
    case opAny: {
        uint32_t cp;
        return DecodeUtf8(s, e, cp);
    }
    case opAnyNoBreak: {
        uint32_t cp;
        const int n = DecodeUtf8(s, e, cp);
        return IsLineBreak(cp) ? 0 : n;
    }
    case opLineBreak:
        return lineBreakLength(p);
    default:
        return 0;
    }
}

bool Machine::assertAt(const TRegExInstr& in, int64_t p) const {
    const int64_t n = m_s.Length;
    switch (TRegExAssert(in.A)) {
    case raTextStart:
        return p == 0;
    case raTextEnd:
        return p == n;
    case raTextEndOrBreak:
        if (p == n)
            return true;
        return !betweenCrLf(p) && lineBreakLength(p) > 0 && p + lineBreakLength(p) == n;
    case raLineStart:
        return p == 0 || (p < n && !betweenCrLf(p) && lineBreakBefore(p));
    case raLineEnd:
        return p == n || (!betweenCrLf(p) && lineBreakLength(p) > 0);
    case raSearchStart:
        return p == m_s.SearchStart;
    case raWordBoundary:
    case raNotWordBoundary: {
        const bool unicode = in.Flags & ifUnicode;
        bool before = false, after = false;
        uint32_t cp;
        if (p > 0) {
            DecodeUtf8Back(m_s.Subject, m_s.Subject + p, cp);
            before = IsWordChar(cp, unicode);
        }
        if (p < n) {
            DecodeUtf8(m_s.Subject + p, m_s.Subject + n, cp);
            after = IsWordChar(cp, unicode);
        }
        return (before != after) == (in.A == raWordBoundary);
    }
    }
    return false;
}

int Machine::hintByte(int32_t pc) const {
    const int32_t count = int32_t(m_p.Code.size());
    while (pc < count && m_code[pc].Op == opSave)
        pc++;
    if (pc < count && m_code[pc].Op == opBytes && m_code[pc].B > 0)
        return uint8_t(m_p.Literals[size_t(m_code[pc].A)]);
    return -1;
}

// Bulk count of ASCII bytes from p that a repeat item matches.
static int64_t asciiRun(const TRegExProgram& prog, const TRegExInstr& item, const uint8_t* s,
                        int64_t p, int64_t length, int64_t bound) {
    int64_t end = bound < 0 ? length : std::min(length, p + bound);
    int64_t q = p;
    switch (item.Op) {
    case opSet: {
        const TRegExSet& set = prog.Sets[size_t(item.A)];
        while (q < end && s[q] < 0x80 && set.AsciiBit(s[q]) != set.Negated)
            q++;
        break;
    }
    case opAny:
        while (q < end && s[q] < 0x80)
            q++;
        break;
    case opAnyNoBreak:
        while (q < end && s[q] < 0x80 && !(s[q] >= 0x0A && s[q] <= 0x0D))
            q++;
        break;
    default:
        break;
    }
    return q - p;
}

bool Machine::repeat(int32_t& pc, int64_t& p) {
    const TRegExInstr& in = m_code[pc];
    const TRegExInstr& item = m_code[pc + 1];
    const int64_t m = in.A, x = in.B;
    const bool possessive = in.Flags & ifPossessive;
    const bool lazy = (in.Flags & ifLazy) && !possessive;
    const bool marks = (in.Flags & ifMarks) && in.Memo && m_s.MemoActive;
    const int32_t point = in.Memo - 1;
    int64_t j = 0;
    const int64_t p0 = p;
    int64_t q = -1;
    if (m_s.UseHints && !marks) {
        j = asciiRun(m_p, item, m_s.Subject, p, m_s.Length, lazy ? m : x);
        p += j;
        if (j >= m)
            q = p0 + m;
    }
    while (j < m) {
        const int64_t n = MatchOne(item, p);
        if (n == 0)
            return false;
        p += n;
        j++;
    }
    if (q < 0)
        q = p;
    if (marks && visited(point, p))
        return false;
    if (lazy) {
        if (x == -1)
            push(fkLazy, pc, p, -1);
        else if (j < x)
            push(fkLazy, pc, p, x - j);
    } else {
        while (x == -1 || j < x) {
            const int64_t n = MatchOne(item, p);
            if (n == 0)
                break;
            if (marks && visited(point, p + n))
                break;
            p += n;
            j++;
        }
        if (p > q && !possessive)
            push(fkGreedy, pc, p, q);
    }
    m_s.Steps += j / 16;
    pc += 2;
    return true;
}

bool Machine::backref(const TRegExInstr& in, int64_t& p) const {
    const int64_t start = slot(2 * in.A), end = slot(2 * in.A + 1);
    if (start < 0 || end < 0)
        return false;
    const uint8_t* s = m_s.Subject;
    if (!(in.Flags & ifFold)) {
        const int64_t len = end - start;
        if (len > m_s.Length - p || std::memcmp(s + start, s + p, size_t(len)) != 0)
            return false;
        p += len;
        return true;
    }
    const bool apart = in.Flags & ifAsciiApart;
    int64_t a = start, b = p;
    while (a < end) {
        if (b >= m_s.Length)
            return false;
        uint32_t ca, cb;
        a += DecodeUtf8(s + a, s + end, ca);
        b += DecodeUtf8(s + b, s + m_s.Length, cb);
        if (FoldCase(ca) != FoldCase(cb))
            return false;
        if (apart && ((ca < 0x80) != (cb < 0x80)))
            return false;
    }
    p = b;
    return true;
}

bool Machine::back(int32_t pc, int64_t& p) {
    const TRegExInstr& in = m_code[pc];
    const int64_t minimum = in.A, maximum = in.B;
    if (p < minimum)
        return false;
    int64_t q = p, noted = minimum == 0 ? p : -1, steps = 0;
    while (steps < maximum && q > 0) {
        uint32_t cp;
        q -= DecodeUtf8Back(m_s.Subject, m_s.Subject + q, cp);
        steps++;
        if (steps == minimum)
            noted = q;
    }
    if (steps < minimum)
        return false;
    if (q < noted)
        push(fkBehind, pc, q, noted);
    p = q;
    m_s.Steps += steps / 16;
    return true;
}

int Machine::regionalParity(int64_t p) {
    if (p < m_s.RegionalStart || p > m_s.RegionalEnd) {
        int64_t q = p;
        bool cached = false;
        while (q >= 4 && isRegionalIndicatorAt(m_s.Subject, q - 4)) {
            if (q == m_s.RegionalEnd) {
                cached = true;
                break;
            }
            q -= 4;
        }
        m_s.RegionalStart = cached ? m_s.RegionalStart : q;
        m_s.RegionalEnd = p;
    }
    return int(((p - m_s.RegionalStart) / 4) % 2);
}

// 0 entered, 1 refused (the search ends with status 2).
int Machine::call(int32_t& pc, int64_t p) {
    const TRegExInstr& in = m_code[pc];
    const int32_t slots = m_p.SlotCount;
    const int64_t current = slot(slots);
    const int32_t depth = current >= 0 ? m_s.Calls[size_t(current)].Depth + 1 : 1;
    if (depth > 1000)
        return 1;
    for (int64_t c = current; c >= 0; c = m_s.Calls[size_t(c)].Parent)
        if (m_s.Calls[size_t(c)].Group == in.B) {
            if (m_s.Calls[size_t(c)].Position == p)
                return 1;
            break;
        }
    const int64_t n = slot(slots + 1);
    if ((int64_t(slots) * 8 + 24) * 2 * (n + 1) > kMaxCallBytes)
        return 1;
    if (n >= int64_t(m_s.Calls.size())) {
        m_s.Calls.resize(size_t(n) * 2 + 16);
        m_s.SavedSlots.resize(m_s.Calls.size() * size_t(slots));
    }
    std::copy(m_s.Slots.begin(), m_s.Slots.begin() + slots,
              m_s.SavedSlots.begin() + n * slots);
    m_s.Calls[size_t(n)] = {pc + 1, int32_t(current), in.B, depth, p};
    setSlot(slots, n);
    setSlot(slots + 1, n + 1);
    m_s.Steps += slots / 16;
    pc = in.A;
    return 0;
}

void Machine::ret(int32_t& pc) {
    const TRegExInstr& in = m_code[pc];
    const int32_t slots = m_p.SlotCount;
    const int64_t current = slot(slots);
    if (current < 0 || m_s.Calls[size_t(current)].Group != in.B) {
        pc++;
        return;
    }
    const int64_t* saved = m_s.SavedSlots.data() + current * slots;
    for (int32_t i = 2; i < slots; i++)
        if (m_s.Slots[size_t(i)] != saved[i])
            setSlot(i, saved[i]);
    const TRegExCall& record = m_s.Calls[size_t(current)];
    setSlot(slots, record.Parent);
    m_s.Steps += slots / 16;
    pc = record.ReturnTo;
}

bool Machine::backtrack(int32_t& pc, int64_t& p) {
    if (++m_s.Backtracks == m_s.MemoThreshold && m_s.MemoAllowed && !m_s.MemoActive) {
        m_s.MemoActive = true;
        const size_t words = size_t((int64_t(m_p.MemoBits) * m_s.Positions + 31) / 32);
        if (m_s.MemoBits.size() < words)
            m_s.MemoBits.resize(words, 0);
    }
    for (;;) {
        if (m_s.FrameCount == 0)
            return false;
        m_s.Steps++;
        TRegExFrame& f = m_s.Frames[size_t(m_s.FrameCount - 1)];
        undoTo(f.TrailHeight);
        const int32_t kind = f.Target >> 24;
        const int32_t target = f.Target & 0xFFFFFF;
        switch (kind) {
        case fkSplit:
            m_s.FrameCount--;
            pc = target;
            p = f.Position;
            return true;
        case fkGreedy: {
            uint32_t cp;
            int64_t np = f.Position - DecodeUtf8Back(m_s.Subject, m_s.Subject + f.Position, cp);
            if (m_s.UseHints) {
                const int hint = hintByte(target + 2);
                if (hint >= 0)
                    while (np > f.Limit && m_s.Subject[np] != hint)
                        np--;
            }
            if (np > f.Limit)
                f.Position = np;
            else
                m_s.FrameCount--;
            pc = target + 2;
            p = np;
            return true;
        }
        case fkLazy: {
            const TRegExInstr& in = m_code[target];
            const TRegExInstr& item = m_code[target + 1];
            const bool marks = (in.Flags & ifMarks) && in.Memo && m_s.MemoActive;
            const int hint = m_s.UseHints ? hintByte(target + 2) : -1;
            bool resumed = false;
            for (;;) {
                const int64_t n = MatchOne(item, f.Position);
                if (n == 0) {
                    m_s.FrameCount--;
                    break;
                }
                const int64_t np = f.Position + n;
                if (marks && visited(in.Memo - 1, np)) {
                    m_s.FrameCount--;
                    break;
                }
                f.Position = np;
                bool usedUp = false;
                if (f.Limit > 0 && --f.Limit == 0)
                    usedUp = true;
                m_s.Steps++;
                if (usedUp || hint < 0 || (np < m_s.Length && m_s.Subject[np] == hint)) {
                    if (usedUp)
                        m_s.FrameCount--;
                    pc = target + 2;
                    p = np;
                    resumed = true;
                    break;
                }
            }
            if (resumed)
                return true;
            continue;
        }
        case fkBehind: {
            const int64_t np = nextCodePoint(f.Position);
            if (np < f.Limit)
                f.Position = np;
            else
                m_s.FrameCount--;
            pc = target + 1;
            p = np;
            return true;
        }
        case fkCut: {
            m_s.FrameCount--;
            const TRegExInstr& in = m_code[target];
            if (in.Op == opLook && m_p.Looks[size_t(in.A)].Negative) {
                pc = m_p.Looks[size_t(in.A)].EndInstr + 1;
                p = f.Position;
                return true;
            }
            continue;
        }
        default:
            m_s.FrameCount--;
            continue;
        }
    }
}

bool Machine::matched(int64_t p) {
    if ((m_s.SearchFlags & sfNotEmptyAtStart) && p == m_s.SearchStart && slot(0) == p)
        return false;
    m_s.Slots[1] = p;
    for (int32_t g = 0; g <= m_p.GroupCount; g++) {
        const int64_t end = slot(2 * g + 1);
        m_s.Result[size_t(2 * g)] = end < 0 ? -1 : slot(2 * g);
        m_s.Result[size_t(2 * g + 1)] = end;
    }
    return true;
}

void Machine::loopStep(const TRegExInstr& in, int32_t& pc, int64_t p) {
    const TRegExLoop& loop = m_p.Loops[size_t(in.A)];
    const int64_t n = in.Op == opLoopNext ? slot(loop.CounterSlot) + 1 : 0;
    setSlot(loop.CounterSlot, n);
    if (n < loop.Min) {
        pc = loop.Body;
    } else if (n < loop.Max) {
        // Greedy tries another round first, lazy the exit.
        push(fkSplit, loop.Lazy ? loop.Body : loop.Exit, p);
        pc = loop.Lazy ? loop.Exit : loop.Body;
    } else {
        pc = loop.Exit;
    }
}

void Machine::cut(int32_t atomic) {
    int32_t i = m_s.FrameCount - 1;
    while (i >= 0 && m_s.Frames[size_t(i)].Target != (atomic | (fkCut << 24)))
        i--;
    if (i >= 0)
        m_s.FrameCount = i;
}

bool Machine::lookEnd(const TRegExInstr& in, int32_t& pc, int64_t& p) {
    const TRegExLook& look = m_p.Looks[size_t(in.A)];
    int32_t i = m_s.FrameCount - 1;
    while (i >= 0 && (m_s.Frames[size_t(i)].Target >> 24) != fkCut)
        i--;
    if (i < 0)
        return false;
    const int64_t entry = m_s.Frames[size_t(i)].Position;
    if (look.Behind && entry != p)
        return false;
    m_s.FrameCount = i;
    p = entry;
    if (look.Negative)
        return false;
    pc++;
    return true;
}

bool Machine::grapheme(int64_t& p) {
    if (p >= m_s.Length)
        return false;
    uint32_t cp;
    DecodeUtf8(m_s.Subject + p, m_s.Subject + m_s.Length, cp);
    int parity = GetGraphemeClass(cp) == gcRegionalIndicator ? regionalParity(p) : -1;
    p = NextGraphemeEnd(m_s.Subject, p, m_s.Length, parity);
    return true;
}

bool Machine::split(const TRegExInstr& in, int32_t& pc, int64_t p) {
    if (m_s.UseHints) {
        // A preferred branch that cannot start here is skipped without a choice point.
        const TRegExInstr& a = m_code[in.A];
        if ((a.Op == opBytes || a.Op == opBytesFold || a.Op == opSet || a.Op == opAny ||
             a.Op == opAnyNoBreak) &&
            a.Memo == 0 && MatchOne(a, p) == 0) {
            pc = in.B;
            return true;
        }
    }
    push(fkSplit, in.B, p);
    pc = in.A;
    return true;
}

// The body of the run loop, kept inline there.
[[gnu::always_inline]] inline bool Machine::step(int32_t& pc, int64_t& p) {
    const TRegExInstr& in = m_code[pc];
    switch (in.Op) {
    case opMatch:
    case opFail:
        return false;
    case opBytes:
    case opBytesFold:
    case opSet:
    case opAny:
    case opAnyNoBreak:
    case opLineBreak: {
        const int64_t n = MatchOne(in, p);
        p += n;
        pc++;
        return n != 0;
    }
    case opGrapheme:
        pc++;
        return grapheme(p);
    case opAssert:
        pc++;
        return assertAt(in, p);
    case opJump:
        pc = in.A;
        return true;
    case opSplit:
        return split(in, pc, p);
    case opSave:
        setSlot(in.A, in.B >= 0 ? slot(in.B) : p);
        pc++;
        return true;
    case opKeep:
        setSlot(0, p);
        pc++;
        return true;
    case opRepeat:
        return repeat(pc, p);
    case opGuardSet:
        setSlot(in.A, p);
        pc++;
        return true;
    case opGuardCheck:
        pc = slot(in.A) == p ? in.B : pc + 1;
        return true;
    case opLoopHead:
    case opLoopNext:
        loopStep(in, pc, p);
        return true;
    case opBackref:
        pc++;
        return backref(in, p);
    case opAtomic:
    case opLook:
        push(fkCut, pc, p);
        pc++;
        return true;
    case opCut:
        cut(in.A);
        pc++;
        return true;
    case opBack:
        pc++;
        return back(pc - 1, p);
    case opLookEnd:
        return lookEnd(in, pc, p);
    case opCall:
        if (call(pc, p) != 0) {
            m_refused = true;
            return false;
        }
        return true;
    case opReturn:
        ret(pc);
        return true;
    }
    return false;
}

uint8_t Machine::Run(int64_t start) {
    undoTo(0);
    m_s.Slots[0] = start;
    m_s.FrameCount = 0;
    m_refused = false;
    int32_t pc = 0;
    int64_t p = start;
    for (;;) {
        if (++m_s.Steps > m_s.Budget)
            return kStatusBudget;
        const TRegExInstr& in = m_code[pc];
        bool ok;
        if (in.Memo && m_s.MemoActive && !(in.Op == opRepeat && (in.Flags & ifMarks)) &&
            visited(in.Memo - 1, p))
            ok = false;
        else if (in.Op == opMatch && matched(p))
            return kStatusMatch;
        else
            ok = step(pc, p);
        if (m_refused)
            return kStatusBudget;
        if (!ok && !backtrack(pc, p))
            return m_s.Steps > m_s.Budget ? kStatusBudget : kStatusNoMatch;
    }
}

int64_t Machine::FindLiteral(const std::string& t, int64_t from) const {
    const uint8_t* s = m_s.Subject;
    const int64_t n = m_s.Length, len = int64_t(t.size());
    if (len == 0)
        return from;
    const bool useSecond = uint8_t(t[0]) >= 0xC0 && len >= 2;
    const int key = uint8_t(useSecond ? t[1] : t[0]);
    const int64_t offset = useSecond ? 1 : 0;
    for (int64_t at = from + offset; at + (len - offset) <= n;) {
        const void* hit = std::memchr(s + at, key, size_t(n - at));
        if (!hit)
            return -1;
        const int64_t h = static_cast<const uint8_t*>(hit) - s;
        const int64_t candidate = h - offset;
        if (candidate + len <= n && std::memcmp(s + candidate, t.data(), size_t(len)) == 0)
            return candidate;
        at = h + 1;
    }
    return -1;
}

int64_t Machine::NextStart(int64_t a, int64_t last) {
    const int64_t n = m_s.Length;
    switch (m_p.Anchor) {
    case anTextStart:
        return (a == 0 && a <= m_s.SearchStart) ? a : last + 1;
    case anSearchStart:
        return a <= m_s.SearchStart ? a : last + 1;
    case anLineStart:
        while (a > m_s.SearchStart && a <= last && a < n) {
            if (!betweenCrLf(a) && lineBreakBefore(a))
                return a;
            const bool crlf = m_s.Subject[a] == '\r' && a + 1 < n && m_s.Subject[a + 1] == '\n';
            a = nextCodePoint(a);
            if (crlf && !m_p.HasCrLf)
                a++;
        }
        return a;
    default:
        break;
    }
    if (!m_p.Prefix.empty()) {
        const int64_t at = FindLiteral(m_p.Prefix, a);
        return at < 0 ? last + 1 : at;
    }
    if (m_p.HasFirstBytes) {
        const uint8_t* s = m_s.Subject;
        while (a <= last && a < n && !m_p.FirstBytes.test(s[a])) {
            if (s[a] < 0x80 && s[a] != '\r') {
                a++;
                continue;
            }
            const bool crlf = s[a] == '\r' && a + 1 < n && s[a + 1] == '\n';
            a = nextCodePoint(a);
            if (crlf && !m_p.HasCrLf)
                a++;
        }
    }
    return a;
}

} // namespace

namespace RegEx::Exec {

int64_t DefaultBudget(const TRegExProgram& program, int64_t length) {
    return int64_t(program.Code.size()) * 8 * (length + 1) + 1000000;
}

uint8_t Search(const TRegExProgram& program, TRegExScratch& s, const uint8_t* subject,
               int64_t length, int64_t start, uint8_t flags, int64_t budget) {
    s.Program = &program;
    s.Subject = subject;
    s.Length = length;
    s.SearchStart = start;
    s.SearchFlags = flags;
    s.UseHints = !(flags & sfNoHints);
    if (!(flags & sfContinue))
        s.Steps = 0;
    s.Budget = budget < 0 ? INT64_MAX : budget;
    s.Slots.assign(size_t(program.SlotCount) + 2, -1);
    s.Result.assign(size_t(program.GroupCount) * 2 + 2, -1);
    if (s.MemoHigh >= s.MemoLow)
        std::fill(s.MemoBits.begin() + s.MemoLow, s.MemoBits.begin() + s.MemoHigh + 1, 0u);
    s.MemoLow = INT64_MAX;
    s.MemoHigh = -1;
    s.Positions = length - start + 1;
    s.MemoAllowed = !(flags & sfNoMemo) && program.MemoBits > 0 &&
                    int64_t(program.MemoBits) * s.Positions / 8 <= kMaxMemoBytes;
    s.MemoActive = false;
    s.Backtracks = 0;
    if (!(flags & sfContinue)) {
        s.RegionalStart = 0;
        s.RegionalEnd = -1;
    }
    s.Slots[size_t(program.SlotCount) + 1] = 0;
    s.TrailCount = 0;
    s.FrameCount = 0;

    Machine machine(s);
    const bool optimise = !(flags & sfAnchored) && !(flags & sfNoHints) &&
                          !(program.Features & pfCalls);
    const int64_t last = optimise ? length - program.MinLength : length;
    const TRegExInstr* leading = nullptr;
    if (optimise && !(program.Features & pfBackrefs)) {
        size_t i = 0;
        while (i < program.Code.size() && program.Code[i].Op == opSave)
            i++;
        if (i + 1 < program.Code.size() && program.Code[i].Op == opRepeat && program.Code[i].B == -1)
            leading = &program.Code[i + 1];
    }
    if (optimise) {
        if (program.Required.size() > program.Prefix.size() &&
            machine.FindLiteral(program.Required, start) < 0)
            return kStatusNoMatch;
        start = machine.NextStart(start, last);
    }
    while (start <= last) {
        const uint8_t status = machine.Run(start);
        if (status != kStatusNoMatch)
            return status;
        if ((flags & sfAnchored) || start >= length)
            return kStatusNoMatch;
        if (leading) {
            for (;;) {
                const int64_t n = machine.MatchOne(*leading, start);
                if (n == 0)
                    break;
                start += n;
            }
            if (start >= length)
                return kStatusNoMatch;
        }
        const bool crlf = subject[start] == '\r' && start + 1 < length && subject[start + 1] == '\n';
        start = machine.nextCodePoint(start);
        if (crlf && !program.HasCrLf)
            start++;
        if (optimise)
            start = machine.NextStart(start, last);
    }
    return kStatusNoMatch;
}

uint8_t SearchFrom(const TRegExProgram& program, TRegExScratch& s, const uint8_t* subject,
                   int64_t length, int64_t previousStart, int64_t start, uint8_t flags,
                   int64_t budget) {
    s.Steps = 0;
    if (previousStart == start) {
        if (start >= length)
            return kStatusNoMatch;
        const uint8_t status = Search(program, s, subject, length, start,
                                      flags | sfAnchored | sfNotEmptyAtStart | sfContinue, budget);
        if (status != kStatusNoMatch)
            return status;
        const bool crlf = subject[start] == '\r' && start + 1 < length && subject[start + 1] == '\n';
        uint32_t cp;
        start += DecodeUtf8(subject + start, subject + length, cp);
        if (crlf)
            start++;
    }
    return Search(program, s, subject, length, start, flags | sfContinue, budget);
}

} // namespace RegEx::Exec
