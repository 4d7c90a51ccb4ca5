#include "RegEx.Compile.h"

#include <algorithm>
#include <cstring>

using namespace RegEx::Unicode;

namespace {

constexpr int64_t kSaturate = int64_t(1) << 40;
constexpr int32_t kMaxInstructions = 100000;

struct TLength {
    int64_t Min = 0;
    int64_t Max = 0; // -1 unbounded
    int64_t MinBytes = 0;
    bool Known = false;
};

struct TGroup {
    int32_t Node = -1;
    int32_t Parent = 0;
    int32_t CodeStart = -1;
    int32_t StartSlot = -1;
    bool Called = false;
    bool Backreferenced = false;
    bool FirstBytesKnown = false;
    bool FirstBytesBusy = false;
    bool Transparent = false;
    TRegExByteSet FirstBytes;
};

struct MemoInfo {
    int8_t Count = -1; // -1: no memo point allowed here
    int32_t Guards[2] = {0, 0};
};

int64_t add(int64_t a, int64_t b) { return std::min(a + b, kSaturate); }
int64_t addMax(int64_t a, int64_t b) { return (a < 0 || b < 0) ? -1 : std::min(a + b, kSaturate); }
int64_t mul(int64_t a, int64_t n) {
    if (a == 0 || n == 0)
        return 0;
    if (a < 0 || n < 0)
        return -1;
    return a > kSaturate / n ? kSaturate : std::min(a * n, kSaturate);
}

class TCompiler {
public:
    explicit TCompiler(const TRegExAst& ast) : m_ast(ast) {}
    void Compile(TRegExProgram& program);

private:
    struct State {
        size_t Code, Literals, Looks, Loops, Groups;
        int32_t Slots;
    };

    const TRegExNode& node(int32_t n) const { return m_ast.Nodes[size_t(n)]; }
    int32_t Emit(TRegExOp op, int32_t a = 0, int32_t b = 0, TRegExInstrFlags flags = 0);
    State save() const;
    void restore(const State& s);
    bool calledSince(const State& s) const;
    int32_t newSlot() { return m_nextSlot++; }

    void emitNode(int32_t n);
    void emitLiterals(int32_t first, bool merge, int32_t& last);
    void emitGroup(int32_t n);
    void emitAlternation(int32_t n, bool behind);
    void emitLook(int32_t n);
    void emitRepeat(int32_t n);
    void emitCounted(int32_t n, int32_t child, int32_t m, int32_t x, bool lazy);
    void emitStar(int32_t child, bool plus, bool lazy);
    int32_t codeSize(int32_t n);

    void walk();
    void placeMemoPoints();
    const TLength& length(int32_t n);
    TLength groupLength(int32_t group, bool caselessRef);
    bool firstBytes(int32_t n, TRegExByteSet& out);
    void prefixWalk(int32_t n, std::string& run, std::string& best, std::string& prefix, bool& atStart);
    TRegExAnchor anchor(int32_t n, bool inside, bool& transparent);

    const TRegExAst& m_ast;
    TRegExProgram* m_program = nullptr;
    std::vector<MemoInfo> m_memo;
    int32_t m_noMemoDepth = 0;
    std::vector<int32_t> m_openGuards;
    std::vector<TLength> m_lengths;
    std::vector<uint8_t> m_lengthBusy;
    std::vector<int32_t> m_codeSizes;
    std::vector<TGroup> m_groups;
    std::vector<int32_t> m_emittedGroups;
    int32_t m_nextSlot = 0;
    int32_t m_recursion = 0;
};

int32_t TCompiler::Emit(TRegExOp op, int32_t a, int32_t b, TRegExInstrFlags flags) {
    TRegExCode& code = m_program->Code;
    if (code.size() >= size_t(kMaxInstructions))
        throw ERegExError(reTooLarge, 0, "Pattern too large: more than 100,000 instructions");
    TRegExInstr instr;
    instr.Op = op;
    instr.Flags = flags;
    instr.A = a;
    instr.B = b;
    code.push_back(instr);
    MemoInfo info;
    if (m_noMemoDepth == 0 && m_openGuards.size() <= 2) {
        info.Count = int8_t(m_openGuards.size());
        for (size_t i = 0; i < m_openGuards.size(); i++)
            info.Guards[i] = m_openGuards[i];
    }
    m_memo.push_back(info);
    return int32_t(code.size() - 1);
}

TCompiler::State TCompiler::save() const {
    return {m_program->Code.size(), m_program->Literals.size(), m_program->Looks.size(),
            m_program->Loops.size(), m_emittedGroups.size(), m_nextSlot};
}

void TCompiler::restore(const State& s) {
    m_program->Code.resize(s.Code);
    m_memo.resize(s.Code);
    m_program->Literals.resize(s.Literals);
    m_program->Looks.resize(s.Looks);
    m_program->Loops.resize(s.Loops);
    while (m_emittedGroups.size() > s.Groups) {
        m_groups[size_t(m_emittedGroups.back())].CodeStart = -1;
        m_emittedGroups.pop_back();
    }
    m_nextSlot = s.Slots;
}

bool TCompiler::calledSince(const State& s) const {
    for (size_t i = s.Groups; i < m_emittedGroups.size(); i++)
        if (m_groups[size_t(m_emittedGroups[i])].Called)
            return true;
    return false;
}

void TCompiler::emitLiterals(int32_t first, bool merge, int32_t& last) {
    const bool caseless = node(first).Flags & nfIgnoreCase;
    std::string text;
    last = first;
    for (int32_t n = first; n >= 0; n = node(n).Next) {
        const TRegExNode& lit = node(n);
        if (lit.Kind != nkLiteral || bool(lit.Flags & nfIgnoreCase) != caseless)
            break;
        uint8_t buf[4];
        const uint32_t c = caseless ? FoldCase(uint32_t(lit.Value)) : uint32_t(lit.Value);
        text.append(reinterpret_cast<const char*>(buf), size_t(EncodeUtf8(c, buf)));
        last = n;
        if (!merge)
            break;
    }
    Emit(caseless ? opBytesFold : opBytes, int32_t(m_program->Literals.size()),
         int32_t(text.size()));
    m_program->Literals += text;
}

void TCompiler::emitNode(int32_t n) {
    const TRegExNode& nd = node(n);
    switch (nd.Kind) {
    case nkEmpty:
        break;
    case nkLiteral: {
        int32_t last;
        emitLiterals(n, false, last);
        break;
    }
    case nkSet:
        Emit(opSet, nd.Value);
        break;
    case nkAny:
        Emit((nd.Flags & nfDotAll) ? opAny : opAnyNoBreak);
        break;
    case nkLineBreak:
        Emit(opLineBreak);
        break;
    case nkGrapheme:
        Emit(opGrapheme);
        break;
    case nkAssert:
        Emit(opAssert, nd.Value, 0, (nd.Flags & nfUnicode) ? ifUnicode : 0);
        break;
    case nkKeep:
        Emit(opKeep);
        break;
    case nkConcat:
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next) {
            if (node(c).Kind == nkLiteral) {
                int32_t last;
                emitLiterals(c, true, last);
                c = last;
            } else {
                emitNode(c);
            }
        }
        break;
    case nkAlternate:
        emitAlternation(n, false);
        break;
    case nkGroup:
        emitGroup(n);
        break;
    case nkLook:
        emitLook(n);
        break;
    case nkBackref: {
        TRegExInstrFlags f = 0;
        if (nd.Flags & nfIgnoreCase)
            f |= ifFold;
        if (nd.Flags & nfAsciiApart)
            f |= ifAsciiApart;
        Emit(opBackref, nd.Number, 0, f);
        break;
    }
    case nkCall:
        Emit(opCall, 0, nd.Number);
        break;
    case nkRepeat: {
        const TRegExNodeKind ck = node(nd.Child).Kind;
        const bool single = ck == nkLiteral || ck == nkSet || ck == nkAny;
        if (single || !(nd.Flags & nfPossessive)) {
            emitRepeat(n);
            break;
        }
        [[fallthrough]];
    }
    case nkAtomic: {
        const int32_t open = Emit(opAtomic);
        m_noMemoDepth++;
        if (nd.Kind == nkRepeat)
            emitRepeat(n);
        else
            emitNode(nd.Child);
        const int32_t cut = Emit(opCut, open);
        m_program->Code[size_t(open)].A = cut;
        m_noMemoDepth--;
        break;
    }
    }
}

void TCompiler::emitGroup(int32_t n) {
    const int32_t g = node(n).Number;
    TGroup& group = m_groups[size_t(g)];
    if (group.CodeStart < 0) {
        group.CodeStart = int32_t(m_program->Code.size());
        m_emittedGroups.push_back(g);
    }
    const bool called = group.Called;
    const int32_t startSlot = group.StartSlot;
    if (called)
        m_noMemoDepth++;
    Emit(opSave, startSlot >= 0 ? startSlot : 2 * g, -1);
    emitNode(node(n).Child);
    if (startSlot >= 0)
        Emit(opSave, 2 * g, startSlot);
    Emit(opSave, 2 * g + 1, -1);
    if (called) {
        Emit(opReturn, 0, g);
        m_noMemoDepth--;
    }
}

void TCompiler::emitAlternation(int32_t n, bool behind) {
    std::vector<int32_t> alternatives;
    if (node(n).Kind == nkAlternate)
        for (int32_t c = node(n).Child; c >= 0; c = node(c).Next)
            alternatives.push_back(c);
    else
        alternatives.push_back(n);
    std::vector<int32_t> jumps;
    for (size_t i = 0; i < alternatives.size(); i++) {
        const bool more = i + 1 < alternatives.size();
        int32_t split = -1;
        if (more)
            split = Emit(opSplit, int32_t(m_program->Code.size()) + 1, 0);
        if (behind) {
            const size_t a = size_t(alternatives[i]);
            Emit(opBack, m_ast.LookLengths[a * 2], m_ast.LookLengths[a * 2 + 1]);
        }
        emitNode(alternatives[i]);
        if (more) {
            jumps.push_back(Emit(opJump));
            m_program->Code[size_t(split)].B = int32_t(m_program->Code.size());
        }
    }
    for (const int32_t j : jumps)
        m_program->Code[size_t(j)].A = int32_t(m_program->Code.size());
}

void TCompiler::emitLook(int32_t n) {
    const TRegExNode& nd = node(n);
    TRegExLook look;
    look.Behind = nd.Flags & nfBehind;
    look.Negative = nd.Flags & nfNegative;
    const int32_t index = int32_t(m_program->Looks.size());
    m_program->Looks.push_back(look);
    Emit(opLook, index);
    m_noMemoDepth++;
    if (look.Behind)
        emitAlternation(nd.Child, true);
    else
        emitNode(nd.Child);
    const int32_t end = Emit(opLookEnd, index);
    m_program->Looks[size_t(index)].EndInstr = end;
    m_noMemoDepth--;
}

int32_t TCompiler::codeSize(int32_t n) {
    if (m_codeSizes[size_t(n)] >= 0)
        return m_codeSizes[size_t(n)];
    const State s = save();
    emitNode(n);
    const int32_t size = int32_t(m_program->Code.size() - s.Code);
    restore(s);
    m_codeSizes[size_t(n)] = size;
    return size;
}

void TCompiler::emitRepeat(int32_t n) {
    const TRegExNode& nd = node(n);
    const int32_t child = nd.Child;
    const TRegExNode& c = node(child);
    const int32_t m = nd.Number;
    int32_t x = nd.MaxCount;
    const bool lazy = nd.Flags & nfLazy;
    const bool possessive = nd.Flags & nfPossessive;
    // A repeat of nothing leaves no code, unless a group inside it is called from elsewhere.
    if (x == 0) {
        const State s = save();
        const int32_t jump = Emit(opJump);
        emitNode(child);
        m_program->Code[size_t(jump)].A = int32_t(m_program->Code.size());
        if (!calledSince(s))
            restore(s);
        return;
    }
    if (c.Kind == nkLiteral || c.Kind == nkSet || c.Kind == nkAny) {
        TRegExInstrFlags f = 0;
        if (lazy)
            f |= ifLazy;
        if (possessive)
            f |= ifPossessive;
        else if (x == -1)
            f |= ifMarks;
        Emit(opRepeat, m, x, f);
        emitNode(child);
        return;
    }
    if (c.Kind == nkLook && x == -1)
        x = m + 1;
    if (x >= 0) {
        emitCounted(n, child, m, x, lazy);
    } else if (m > 1) {
        emitCounted(n, child, m - 1, m - 1, lazy);
        emitStar(child, true, lazy);
    } else {
        emitStar(child, m == 1, lazy);
    }
}

void TCompiler::emitCounted(int32_t /*n*/, int32_t child, int32_t m, int32_t x, bool lazy) {
    const int64_t size = codeSize(child);
    if (int64_t(x) * (size + 1) - m > 1999) {
        TRegExLoop loop;
        loop.Min = m;
        loop.Max = x;
        loop.CounterSlot = newSlot();
        loop.Lazy = lazy;
        const int32_t index = int32_t(m_program->Loops.size());
        m_program->Loops.push_back(loop);
        Emit(opLoopHead, index);
        m_program->Loops[size_t(index)].Body = int32_t(m_program->Code.size());
        m_noMemoDepth++;
        emitNode(child);
        Emit(opLoopNext, index);
        m_noMemoDepth--;
        m_program->Loops[size_t(index)].Exit = int32_t(m_program->Code.size());
        return;
    }
    for (int32_t i = 0; i < m; i++)
        emitNode(child);
    std::vector<int32_t> splits;
    for (int32_t i = m; i < x; i++) {
        const int32_t split = Emit(opSplit);
        const int32_t next = split + 1;
        if (lazy)
            m_program->Code[size_t(split)].B = next;
        else
            m_program->Code[size_t(split)].A = next;
        splits.push_back(split);
        emitNode(child);
    }
    const int32_t end = int32_t(m_program->Code.size());
    for (const int32_t s : splits) {
        if (lazy)
            m_program->Code[size_t(s)].A = end;
        else
            m_program->Code[size_t(s)].B = end;
    }
}

void TCompiler::emitStar(int32_t child, bool plus, bool lazy) {
    int32_t entry = -1;
    if (!plus)
        entry = Emit(opSplit);
    const int32_t top = int32_t(m_program->Code.size());
    int32_t guard = -1;
    if (length(child).Min == 0) {
        guard = newSlot();
        Emit(opGuardSet, guard);
        m_openGuards.push_back(guard);
    }
    emitNode(child);
    int32_t check = -1;
    if (guard >= 0) {
        check = Emit(opGuardCheck, guard);
        m_openGuards.pop_back();
    }
    const int32_t loop = Emit(opSplit);
    const int32_t next = loop + 1;
    TRegExInstr& ls = m_program->Code[size_t(loop)];
    ls.A = lazy ? next : top;
    ls.B = lazy ? top : next;
    if (check >= 0)
        m_program->Code[size_t(check)].B = next;
    if (entry >= 0) {
        m_program->Code[size_t(entry)].A = m_program->Code[size_t(loop)].A;
        m_program->Code[size_t(entry)].B = m_program->Code[size_t(loop)].B;
    }
}

void TCompiler::walk() {
    struct Item {
        int32_t Node, Group;
    };
    std::vector<Item> stack{{m_ast.Root, 0}};
    while (!stack.empty()) {
        const Item it = stack.back();
        stack.pop_back();
        const TRegExNode& nd = node(it.Node);
        int32_t group = it.Group;
        switch (nd.Kind) {
        case nkKeep:
            m_program->Features |= pfKeep;
            break;
        case nkLook:
            m_program->Features |= pfLooks;
            break;
        case nkBackref:
            m_groups[size_t(nd.Number)].Backreferenced = true;
            m_program->Features |= pfBackrefs;
            break;
        case nkCall:
            m_groups[size_t(nd.Number)].Called = true;
            m_program->Features |= pfCalls;
            break;
        case nkGroup:
            m_groups[size_t(nd.Number)].Node = it.Node;
            m_groups[size_t(nd.Number)].Parent = it.Group;
            group = nd.Number;
            break;
        default:
            break;
        }
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next)
            stack.push_back({c, group});
    }
}

TLength TCompiler::groupLength(int32_t group, bool caselessRef) {
    TLength unknown{0, -1, 0, true};
    if (group < 0 || group > m_ast.GroupCount || m_recursion >= 1000)
        return unknown;
    const int32_t target = group == 0 ? m_ast.Root : m_groups[size_t(group)].Node;
    if (target < 0 || m_lengthBusy[size_t(target)])
        return unknown;
    m_recursion++;
    TLength l = length(target);
    m_recursion--;
    if (caselessRef)
        l.MinBytes = l.Min;
    return l;
}

const TLength& TCompiler::length(int32_t n) {
    TLength& cached = m_lengths[size_t(n)];
    if (cached.Known)
        return cached;
    m_lengthBusy[size_t(n)] = 1;
    const TRegExNode& nd = node(n);
    TLength l;
    switch (nd.Kind) {
    case nkLiteral: {
        l.Min = l.Max = 1;
        uint8_t buf[4];
        l.MinBytes = EncodeUtf8(uint32_t(nd.Value), buf);
        if (nd.Flags & nfIgnoreCase) {
            uint32_t orbit[4];
            const int count = CaseOrbit(uint32_t(nd.Value), orbit);
            for (int i = 0; i < count; i++)
                l.MinBytes = std::min<int64_t>(l.MinBytes, EncodeUtf8(orbit[i], buf));
        }
        break;
    }
    case nkSet:
    case nkAny:
        l.Min = l.Max = l.MinBytes = 1;
        break;
    case nkLineBreak:
        l.Min = 1;
        l.Max = 2;
        l.MinBytes = 1;
        break;
    case nkGrapheme:
        l.Min = 1;
        l.Max = -1;
        l.MinBytes = 1;
        break;
    case nkConcat:
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next) {
            const TLength cl = length(c);
            l.Min = add(l.Min, cl.Min);
            l.Max = addMax(l.Max, cl.Max);
            l.MinBytes = add(l.MinBytes, cl.MinBytes);
        }
        break;
    case nkGroup:
    case nkAtomic:
        l = length(nd.Child);
        break;
    case nkAlternate: {
        bool first = true;
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next) {
            const TLength cl = length(c);
            if (first) {
                l = cl;
                first = false;
                continue;
            }
            l.Min = std::min(l.Min, cl.Min);
            l.MinBytes = std::min(l.MinBytes, cl.MinBytes);
            l.Max = (l.Max < 0 || cl.Max < 0) ? -1 : std::max(l.Max, cl.Max);
        }
        break;
    }
    case nkRepeat: {
        const TLength cl = length(nd.Child);
        l.Min = mul(cl.Min, nd.Number);
        l.MinBytes = mul(cl.MinBytes, nd.Number);
        if (node(nd.Child).Kind == nkLook)
            l.Max = 0;
        else if (nd.MaxCount < 0)
            l.Max = cl.Max == 0 ? 0 : -1;
        else
            l.Max = mul(cl.Max, nd.MaxCount);
        break;
    }
    case nkBackref:
        l = groupLength(nd.Number, nd.Flags & nfIgnoreCase);
        break;
    case nkCall:
        l = groupLength(nd.Number, false);
        break;
    default:
        break;
    }
    l.Known = true;
    m_lengthBusy[size_t(n)] = 0;
    m_lengths[size_t(n)] = l;
    return m_lengths[size_t(n)];
}

// Adds the possible first bytes of node n; returns whether n can be passed without consuming a
// constrained byte.
bool TCompiler::firstBytes(int32_t n, TRegExByteSet& out) {
    const TRegExNode& nd = node(n);
    switch (nd.Kind) {
    case nkLiteral: {
        uint32_t orbit[4];
        const int count = (nd.Flags & nfIgnoreCase) ? CaseOrbit(uint32_t(nd.Value), orbit) : 1;
        orbit[0] = uint32_t(nd.Value);
        for (int i = 0; i < count; i++) {
            uint8_t buf[4];
            EncodeUtf8(orbit[i], buf);
            out.set(buf[0]);
        }
        return false;
    }
    case nkSet:
        out |= m_program->Sets[size_t(nd.Value)].FirstBytes();
        return false;
    case nkAny:
        for (int b = 0; b < 256; b++)
            if ((nd.Flags & nfDotAll) || !(b >= 0x0A && b <= 0x0D))
                out.set(size_t(b));
        return false;
    case nkLineBreak:
        for (const int b : {0x0A, 0x0B, 0x0C, 0x0D, 0xC2, 0xE2})
            out.set(size_t(b));
        return false;
    case nkGrapheme:
    case nkBackref:
        out.set();
        return true;
    case nkConcat:
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next)
            if (!firstBytes(c, out))
                return false;
        return true;
    case nkGroup:
    case nkAtomic:
        return firstBytes(nd.Child, out);
    case nkAlternate: {
        bool transparent = false;
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next)
            transparent |= firstBytes(c, out);
        return transparent;
    }
    case nkRepeat:
        if (nd.MaxCount == 0)
            return true;
        return firstBytes(nd.Child, out) || nd.Number == 0;
    case nkCall: {
        TGroup& g = m_groups[size_t(nd.Number)];
        if (!g.FirstBytesKnown) {
            const int32_t target = nd.Number == 0 ? m_ast.Root : g.Node;
            if (g.FirstBytesBusy || m_recursion >= 1000 || target < 0) {
                out.set();
                return true;
            }
            g.FirstBytesBusy = true;
            m_recursion++;
            TRegExByteSet set;
            const bool transparent = firstBytes(target, set);
            m_recursion--;
            g.FirstBytesBusy = false;
            g.FirstBytes = set;
            g.Transparent = transparent;
            g.FirstBytesKnown = true;
        }
        out |= g.FirstBytes;
        return g.Transparent;
    }
    default:
        return true;
    }
}

void TCompiler::prefixWalk(int32_t n, std::string& run, std::string& best, std::string& prefix,
                           bool& atStart) {
    auto endRun = [&] {
        if (run.size() > best.size())
            best = run;
        run.clear();
        atStart = false;
    };
    const TRegExNode& nd = node(n);
    switch (nd.Kind) {
    case nkLiteral:
        if (nd.Flags & nfIgnoreCase) {
            endRun();
        } else {
            uint8_t buf[4];
            const std::string bytes(reinterpret_cast<const char*>(buf),
                                    size_t(EncodeUtf8(uint32_t(nd.Value), buf)));
            run += bytes;
            if (atStart)
                prefix += bytes;
        }
        break;
    case nkEmpty:
    case nkAssert:
    case nkLook:
        break;
    case nkConcat:
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next)
            prefixWalk(c, run, best, prefix, atStart);
        break;
    case nkGroup:
    case nkAtomic:
        prefixWalk(nd.Child, run, best, prefix, atStart);
        break;
    case nkRepeat:
        endRun();
        if (nd.Number > 0)
            prefixWalk(nd.Child, run, best, prefix, atStart);
        endRun();
        break;
    default:
        endRun();
        break;
    }
}

TRegExAnchor TCompiler::anchor(int32_t n, bool inside, bool& transparent) {
    const TRegExNode& nd = node(n);
    transparent = false;
    switch (nd.Kind) {
    case nkAssert:
        if (nd.Value == raTextStart)
            return anTextStart;
        if (nd.Value == raLineStart)
            return anLineStart;
        if (nd.Value == raSearchStart)
            return anSearchStart;
        transparent = true;
        return anNone;
    case nkEmpty:
    case nkKeep:
    case nkLook:
        transparent = true;
        return anNone;
    case nkConcat:
    case nkAtomic: {
        bool first = true;
        for (int32_t c = nd.Kind == nkConcat ? nd.Child : nd.Child; c >= 0;
             c = nd.Kind == nkConcat ? node(c).Next : -1) {
            bool t;
            const TRegExAnchor a = anchor(c, inside || !first || nd.Kind == nkAtomic, t);
            first = false;
            if (a != anNone)
                return a;
            if (!t)
                return anNone;
        }
        transparent = true;
        return anNone;
    }
    case nkAlternate: {
        TRegExAnchor common = anNone;
        bool first = true;
        for (int32_t c = nd.Child; c >= 0; c = node(c).Next) {
            bool t;
            const TRegExAnchor a = anchor(c, inside, t);
            if (first)
                common = a;
            else if (a != common)
                return anNone;
            first = false;
        }
        return common;
    }
    case nkRepeat: {
        const TRegExNode& child = node(nd.Child);
        if (nd.Number == 0 && nd.MaxCount < 0 && child.Kind == nkAny &&
            (child.Flags & nfDotAll) && !inside)
            return anSearchStart;
        if (nd.Number > 0) {
            bool t;
            return anchor(nd.Child, inside || (nd.Flags & nfPossessive), t);
        }
        return anNone;
    }
    case nkGroup: {
        bool t;
        const TRegExAnchor a =
            anchor(nd.Child, inside || m_groups[size_t(nd.Number)].Backreferenced, t);
        transparent = t;
        return a;
    }
    default:
        return anNone;
    }
}

void TCompiler::placeMemoPoints() {
    TRegExCode& code = m_program->Code;
    const size_t count = code.size();
    std::vector<std::vector<int32_t>> successors(count);
    std::vector<int32_t> predecessors(count, 0);
    std::vector<bool> isRepeatItem(count, false);
    for (size_t j = 0; j < count; j++)
        if (code[j].Op == opRepeat && j + 1 < count)
            isRepeatItem[j + 1] = true;
    for (size_t j = 0; j < count; j++) {
        const TRegExInstr& in = code[j];
        auto& s = successors[j];
        const int32_t next = int32_t(j) + 1;
        if (isRepeatItem[j])
            continue;
        switch (in.Op) {
        case opJump: s = {in.A}; break;
        case opSplit: s = {in.A, in.B}; break;
        case opGuardCheck: s = {next, in.B}; break;
        case opRepeat: s = {next + 1}; break;
        case opLoopHead: s = {next, m_program->Loops[size_t(in.A)].Exit}; break;
        case opLoopNext:
            s = {m_program->Loops[size_t(in.A)].Body, m_program->Loops[size_t(in.A)].Exit};
            break;
        case opLook: s = {next, m_program->Looks[size_t(in.A)].EndInstr + 1}; break;
        case opCall: s = {in.A, next}; break;
        case opMatch:
        case opFail: break;
        default: s = {next}; break;
        }
        for (const int32_t t : s)
            if (t >= 0 && size_t(t) < count)
                predecessors[size_t(t)]++;
    }
    if (count > 0)
        predecessors[0]++;
    // Instructions from which a back-reference can be reached.
    std::vector<std::vector<int32_t>> reverse(count);
    for (size_t j = 0; j < count; j++)
        for (const int32_t t : successors[j])
            if (t >= 0 && size_t(t) < count)
                reverse[size_t(t)].push_back(int32_t(j));
    std::vector<bool> reachesBackref(count, false);
    std::vector<int32_t> work;
    for (size_t j = 0; j < count; j++)
        if (code[j].Op == opBackref) {
            reachesBackref[j] = true;
            work.push_back(int32_t(j));
        }
    while (!work.empty()) {
        const int32_t t = work.back();
        work.pop_back();
        for (const int32_t p : reverse[size_t(t)])
            if (!reachesBackref[size_t(p)]) {
                reachesBackref[size_t(p)] = true;
                work.push_back(p);
            }
    }
    int32_t bits = 0;
    for (size_t j = 0; j < count; j++) {
        if (m_program->MemoPoints.size() >= 65535)
            break;
        if (!(predecessors[j] >= 2 || code[j].Op == opRepeat) || m_memo[j].Count < 0 ||
            reachesBackref[j] || isRepeatItem[j])
            continue;
        TRegExMemoPoint point;
        point.Base = bits;
        point.GuardCount = m_memo[j].Count;
        point.Guards[0] = m_memo[j].Guards[0];
        point.Guards[1] = m_memo[j].Guards[1];
        bits += 1 << point.GuardCount;
        m_program->MemoPoints.push_back(point);
        code[j].Memo = uint16_t(m_program->MemoPoints.size());
    }
    m_program->MemoBits = bits;
}

void TCompiler::Compile(TRegExProgram& program) {
    m_program = &program;
    program = TRegExProgram{};
    program.GroupCount = m_ast.GroupCount;
    program.Names = m_ast.Names;
    program.Sets = m_ast.Sets;
    program.HasCrLf = m_ast.HasCrLf;
    m_groups.assign(size_t(m_ast.GroupCount) + 1, TGroup{});
    m_groups[0].Node = m_ast.Root;
    m_lengths.assign(m_ast.Nodes.size(), TLength{});
    m_lengthBusy.assign(m_ast.Nodes.size(), 0);
    m_codeSizes.assign(m_ast.Nodes.size(), -1);
    walk();
    m_nextSlot = 2 * m_ast.GroupCount + 2;
    for (const TRegExNode& nd : m_ast.Nodes) {
        if (nd.Kind != nkBackref || m_groups[size_t(nd.Number)].StartSlot >= 0)
            continue;
        bool inside = (program.Features & pfCalls) != 0;
        for (int32_t g = nd.Value; g > 0 && !inside; g = m_groups[size_t(g)].Parent)
            inside = g == nd.Number;
        if (inside && nd.Number > 0)
            m_groups[size_t(nd.Number)].StartSlot = newSlot();
    }
    m_groups[0].CodeStart = 0;
    m_noMemoDepth = m_groups[0].Called ? 1 : 0;
    emitNode(m_ast.Root);
    if (m_groups[0].Called)
        Emit(opReturn, 0, 0);
    Emit(opMatch);
    for (TRegExInstr& in : program.Code)
        if (in.Op == opCall)
            in.A = m_groups[size_t(in.B)].CodeStart;
    program.Code.shrink_to_fit();
    placeMemoPoints();
    program.SlotCount = m_nextSlot;
    if (!(program.Features & pfKeep)) {
        program.MinLength = length(m_ast.Root).MinBytes;
        TRegExByteSet first;
        const bool transparent = firstBytes(m_ast.Root, first);
        program.HasFirstBytes = !transparent && !first.all();
        if (program.HasFirstBytes)
            program.FirstBytes = first;
        std::string run, best, prefix;
        bool atStart = true;
        prefixWalk(m_ast.Root, run, best, prefix, atStart);
        if (run.size() > best.size())
            best = run;
        program.Prefix = prefix;
        program.Required = best;
    }
    bool transparent;
    program.Anchor = anchor(m_ast.Root, false, transparent);
}

} // namespace

namespace RegEx::Compile {

void CompilePattern(TRegExProgram& program, const TRegExAst& ast) {
    TCompiler compiler(ast);
    compiler.Compile(program);
}

} // namespace RegEx::Compile
