/*
 * Turns an expression into a flat program of steps and finds the column where its leftmost match
 * in a line starts. The constructor runs the stages in order: a recursive-descent parser builds a
 * tree and lays out the character sets, an emitter flattens the tree into steps that name each
 * other by index, and a closing Match step completes the program before the prefilter walks it.
 * Find then carries the live states along the line, one character at a time. An expression that is
 * refused leaves the constructor as std::invalid_argument.
 */
#include "core/Regex.h"

#include <regex>
#include <stdexcept>
#include <utility>

#include "core/Letters.h"

namespace core {

namespace {

constexpr uint32_t kUnits = 0x10000;
constexpr int kUnbounded = -1;
// An expression beyond this many steps is refused (a count like a{1000}{1000} would be).
constexpr size_t kMostSteps = 200000;

// For reasons thrown as narrow text: a character outside ASCII, or a zero, shows as a question
// mark.
std::string Narrow(wchar_t c) { return c > 0 && c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("?"); }

// A piece of the parsed expression. Cat and Alt hold their parts in order in kids, Repeat holds
// exactly one, and the other kinds hold none. Set carries an index into the parser's sets rather
// than a pointer, since that vector still grows while the tree is built.
struct Node {
    enum Kind { Empty, Char, Any, Set, Assert, Cat, Alt, Repeat } kind = Empty;
    wchar_t c = 0;
    Regex::Edge edge = Regex::Edge::LineStart;
    uint32_t set = 0;
    int min = 0, max = 0;
    std::vector<Node> kids;
};

Node Leaf(Node::Kind kind) {
    Node n;
    n.kind = kind;
    return n;
}

// What a bracket or a class holds, before it is laid out for every character.
struct SetSpec {
    // Applies to the union of ranges, classes and word, once that union is known for a character,
    // not to each part.
    bool negated = false;
    std::vector<std::pair<wchar_t, wchar_t>> ranges;
    std::vector<std::regex_traits<wchar_t>::char_class_type> classes;
    bool word = false;  // \w and [:w:]: word characters as Letters.h knows them
};

// Recursive descent with i_ as the one cursor: Alternatives calls Sequence, Sequence calls Atom,
// and Atom calls Alternatives again for a group. Each reads from i_ and leaves it after what it
// took. The expression and the sets are held by reference, so both must outlive the parser.
class Parser {
public:
    Parser(const std::wstring& in, std::vector<Regex::Members>& sets) : in_(in), sets_(sets) {}

    Node Whole() {
        Node n = Alternatives();
        if (i_ < in_.size()) throw std::invalid_argument("unmatched )");  // only a ')' stops it early
        return n;
    }

private:
    // Stops at the end or at a ')' and leaves that for the caller to judge: Whole refuses it, Atom
    // takes it as the end of its group. An empty branch is allowed, so "a|" matches either an a or
    // nothing.
    Node Alternatives() {
        Node first = Sequence();
        if (i_ >= in_.size() || in_[i_] != L'|') return first;
        Node alt = Leaf(Node::Alt);
        alt.kids.push_back(std::move(first));
        while (i_ < in_.size() && in_[i_] == L'|') {
            ++i_;
            alt.kids.push_back(Sequence());
        }
        return alt;
    }

    Node Sequence() {
        Node cat = Leaf(Node::Cat);
        wchar_t repeated = 0;  // the last item ends with this one of * + ?
        while (i_ < in_.size() && in_[i_] != L'|' && in_[i_] != L')') {
            const wchar_t c = in_[i_];
            const wchar_t was = repeated;
            repeated = 0;
            if (c == L'*' || c == L'+' || c == L'?' || c == L'{') {
                // Sequence returns a lone item unwrapped, so a group holding just an assertion,
                // such as (^), arrives here as that Assert and is refused like a bare ^.
                if (cat.kids.empty() || cat.kids.back().kind == Node::Assert)
                    throw std::invalid_argument("'" + Narrow(c) + "' repeats nothing");
                Node& last = cat.kids.back();
                if (c == L'{') {
                    ++i_;
                    int min = 0, max = 0;
                    Counts(min, max);
                    Wrap(last, min, max);
                    continue;
                }
                ++i_;
                // Set only when the previous item ended in * + or ?, so last is already a Repeat
                // and its bounds can be changed in place. After a count in braces it is 0, and
                // a{2}* wraps the counted node in a second Repeat.
                if (was) {
                    // A repetition of a repetition, as grep -E takes it: a*? is (a*)?, a+* is a*.
                    const wchar_t one = was == c && c != L'*' ? c : L'*';
                    last.min = one == L'+' ? 1 : 0;
                    last.max = one == L'?' ? 1 : kUnbounded;
                    repeated = one;
                } else {
                    Wrap(last, c == L'+' ? 1 : 0, c == L'?' ? 1 : kUnbounded);
                    repeated = c;
                }
                continue;
            }
            cat.kids.push_back(Atom());
        }
        // A sequence of one item needs no Cat around it. An empty one stays a Cat without kids,
        // which emits no step and so matches the empty string.
        if (cat.kids.size() == 1) return std::move(cat.kids[0]);
        return cat;
    }

    // Puts the node inside a new Repeat that takes its place in the sequence. The old content must
    // be moved into r before last is overwritten.
    static void Wrap(Node& last, int min, int max) {
        Node r = Leaf(Node::Repeat);
        r.min = min;
        r.max = max;
        r.kids.push_back(std::move(last));
        last = std::move(r);
    }

    // {m}, {m,} or {m,n}, after its '{'.
    void Counts(int& min, int& max) {
        // Reads digits at i_ and tells whether there were any, which is how {3,} is told from
        // {3,5} and how {,5} is refused.
        auto number = [&](int& out) {
            const size_t from = i_;
            long value = 0;
            while (i_ < in_.size() && in_[i_] >= L'0' && in_[i_] <= L'9') {
                value = value * 10 + (in_[i_] - L'0');
                // Checked after every digit, so value cannot overflow however long the run of
                // digits is.
                if (value > static_cast<long>(kMostSteps)) throw std::invalid_argument("a repetition count too large");
                ++i_;
            }
            out = static_cast<int>(value);
            return i_ > from;
        };
        if (!number(min)) throw std::invalid_argument("a bad repetition count in {}");
        max = min;
        if (i_ < in_.size() && in_[i_] == L',') {
            ++i_;
            if (!number(max)) max = kUnbounded;
        }
        if (i_ >= in_.size() || in_[i_] != L'}') throw std::invalid_argument("a bad repetition count in {}");
        ++i_;
        if (max != kUnbounded && max < min) throw std::invalid_argument("a repetition count backwards in {}");
    }

    Node Atom() {
        const wchar_t c = in_[i_++];
        switch (c) {
            case L'(': {
                if (i_ < in_.size() && in_[i_] == L'?') throw std::invalid_argument("'?' after '(' repeats nothing");
                Node inner = Alternatives();
                // Alternatives stops only at the end or at a ')', so when input is left the
                // character here is the group's own ')'.
                if (i_ >= in_.size()) throw std::invalid_argument("unmatched (");
                ++i_;  // its ')'
                return inner;
            }
            case L'[': return SetNode(Bracket());
            case L'.': return Leaf(Node::Any);
            case L'^': return Edge(Regex::Edge::LineStart);
            case L'$': return Edge(Regex::Edge::LineEnd);
            case L'\\': return Escape();
            default: {
                Node n = Leaf(Node::Char);
                n.c = c;
                return n;
            }
        }
    }

    static Node Edge(Regex::Edge e) {
        Node n = Leaf(Node::Assert);
        n.edge = e;
        return n;
    }

    Node Escape() {
        if (i_ >= in_.size()) throw std::invalid_argument("a trailing backslash");
        const wchar_t e = in_[i_++];
        SetSpec spec;
        switch (e) {
            case L'w': case L'W':
                spec.word = true;
                spec.negated = e == L'W';
                return SetNode(spec);
            case L's': case L'S':
                spec.classes.push_back(Class(L"s"));
                spec.negated = e == L'S';
                return SetNode(spec);
            case L'b': return Edge(Regex::Edge::Word);
            case L'B': return Edge(Regex::Edge::NotWord);
            case L'<': return Edge(Regex::Edge::WordStart);
            case L'>': return Edge(Regex::Edge::WordEnd);
            case L't': {
                Node n = Leaf(Node::Char);
                n.c = L'\t';
                return n;
            }
            default: break;
        }
        if (e >= L'1' && e <= L'9')
            throw std::invalid_argument("\\" + Narrow(e) + ": back-references are not taken (they cannot be matched in a time bound by the line)");
        // An unlisted letter is refused rather than taken as itself, so a mistyped escape does not
        // quietly search for that letter. What passes below stands for itself: \. is a plain dot.
        if ((e >= L'a' && e <= L'z') || (e >= L'A' && e <= L'Z') || e == L'0')
            throw std::invalid_argument("\\" + Narrow(e) + " is no escape grep -E takes (\\w \\W \\s \\S \\b \\B \\< \\> \\t are)");
        Node n = Leaf(Node::Char);
        n.c = e;
        return n;
    }

    static std::regex_traits<wchar_t>::char_class_type Class(const std::wstring& name) {
        static const std::regex_traits<wchar_t> traits;
        const auto mask = traits.lookup_classname(name.begin(), name.end());
        // lookup_classname answers an unknown name with an empty mask, which would otherwise make
        // a class that holds nothing.
        if (mask == std::regex_traits<wchar_t>::char_class_type())
            throw std::invalid_argument("no character class [:" + std::string(name.begin(), name.end()) + ":]");
        return mask;
    }

    // A bracket expression after its '[': POSIX rules (a first ']' is a member, a backslash is
    // itself, [:class:] [=x=] [.x.] as classes and single characters).
    SetSpec Bracket() {
        SetSpec spec;
        if (i_ < in_.size() && in_[i_] == L'^') {
            spec.negated = true;
            ++i_;
        }
        // True until one member has been read, after the ^ if there is one: []a] holds ] and a,
        // and [^]a] excludes both.
        bool first = true;
        for (;;) {
            if (i_ >= in_.size()) throw std::invalid_argument("unmatched [");
            const wchar_t c = in_[i_];
            if (c == L']' && !first) {
                ++i_;
                return spec;
            }
            first = false;
            wchar_t lo = 0;
            if (!Element(spec, lo)) continue;  // a class
            // A '-' makes a range only when something other than the closing ']' follows it, so
            // [a-] holds a and '-', while [a-c] becomes the pair a, c.
            if (i_ + 1 < in_.size() && in_[i_] == L'-' && in_[i_ + 1] != L']') {
                ++i_;
                wchar_t hi = 0;
                if (!Element(spec, hi)) throw std::invalid_argument("a class as the end of a range");
                if (hi < lo) throw std::invalid_argument("a range backwards in []");
                spec.ranges.emplace_back(lo, hi);
            } else {
                spec.ranges.emplace_back(lo, lo);
            }
        }
    }

    // One member at i_: a character (true, in `out`) or a [:class:] (false, added to the spec).
    bool Element(SetSpec& spec, wchar_t& out) {
        const wchar_t c = in_[i_];
        // A '[' followed by anything else is an ordinary member of the bracket.
        if (c == L'[' && i_ + 1 < in_.size() && (in_[i_ + 1] == L':' || in_[i_ + 1] == L'=' || in_[i_ + 1] == L'.')) {
            const wchar_t kind = in_[i_ + 1];
            const size_t end = in_.find(std::wstring{kind, L']'}, i_ + 2);
            if (end == std::wstring::npos) throw std::invalid_argument("unmatched [" + Narrow(kind));
            std::wstring name = in_.substr(i_ + 2, end - i_ - 2);
            i_ = end + 2;
            if (kind == L':') {
                for (wchar_t& ch : name) {
                    if (ch >= L'A' && ch <= L'Z') ch = static_cast<wchar_t>(ch - L'A' + L'a');
                }
                if (name == L"w") {
                    spec.word = true;
                } else {
                    spec.classes.push_back(Class(name));
                }
                return false;
            }
            // [=x=] and [.x.] come out as the plain character, so they can also be an end of a
            // range: [[.a.]-c] is a to c.
            if (name.size() != 1) throw std::invalid_argument("only one character in [" + Narrow(kind) + " " + Narrow(kind) + "]");
            out = name[0];
            return true;
        }
        out = c;
        ++i_;
        return true;
    }

    // Tests every UTF-16 unit once here, so that matching later costs one bit lookup however many
    // ranges and classes the bracket had. The letter a, 97, lands in word 1 at bit 33.
    Node SetNode(const SetSpec& spec) {
        static const std::regex_traits<wchar_t> traits;
        Regex::Members m;
        m.bits.assign(kUnits / 64, 0);
        auto holds = [&](wchar_t ch) {
            if (spec.word && IsWordChar(ch)) return true;
            for (const auto& r : spec.ranges) {
                if (r.first <= ch && ch <= r.second) return true;
            }
            for (const auto& k : spec.classes) {
                if (traits.isctype(ch, k)) return true;
            }
            return false;
        };
        for (uint32_t u = 0; u < kUnits; ++u) {
            if (holds(static_cast<wchar_t>(u)) != spec.negated) m.bits[u / 64] |= uint64_t{1} << (u % 64);
        }
        // Ranges and classes are not asked above U+FFFF: a plain set holds nothing there, a
        // negated one everything.
        m.beyond = spec.negated;
        sets_.push_back(std::move(m));
        Node n = Leaf(Node::Set);
        n.set = static_cast<uint32_t>(sets_.size() - 1);
        return n;
    }

    const std::wstring& in_;
    size_t i_ = 0;
    std::vector<Regex::Members>& sets_;
};

// Writes the tree as steps in the order they run: a step that is no jump goes on to the next
// index. Targets that lie ahead are unknown when a Split or Jump is pushed, so they are filled in
// afterwards through the index, as a reference into out_ would not survive its growth.
class Emitter {
public:
    explicit Emitter(std::vector<Regex::Step>& out) : out_(out) {}

    void Emit(const Node& n) {
        switch (n.kind) {
            case Node::Empty: break;
            case Node::Char: Push({Regex::Op::Char, Regex::Edge::LineStart, n.c, 0, 0}); break;
            case Node::Any: Push({Regex::Op::Any, Regex::Edge::LineStart, 0, 0, 0}); break;
            case Node::Set: Push({Regex::Op::Set, Regex::Edge::LineStart, 0, n.set, 0}); break;
            case Node::Assert: Push({Regex::Op::Assert, n.edge, 0, 0, 0}); break;
            case Node::Cat:
                for (const Node& k : n.kids) Emit(k);
                break;
            // Each branch but the last gets a Split before it and a Jump past the rest after it.
            // For a|b|c: 0 Split to 1 or 3, 1 a, 2 Jump 7, 3 Split to 4 or 6, 4 b, 5 Jump 7, 6 c,
            // and the program goes on at 7.
            case Node::Alt: {
                std::vector<size_t> jumps;
                for (size_t k = 0; k < n.kids.size(); ++k) {
                    if (k + 1 == n.kids.size()) {
                        Emit(n.kids[k]);
                        break;
                    }
                    const size_t split = Push({Regex::Op::Split, Regex::Edge::LineStart, 0, 0, 0});
                    out_[split].x = Here();
                    Emit(n.kids[k]);
                    jumps.push_back(Push({Regex::Op::Jump, Regex::Edge::LineStart, 0, 0, 0}));
                    out_[split].y = Here();
                }
                for (size_t j : jumps) out_[j].x = Here();
                break;
            }
            // Counts are unrolled by emitting the body again, so nothing is counted while
            // matching. For a{2,4}: 0 a, 1 a, 2 Split to 3 or 6, 3 a, 4 Split to 5 or 6, 5 a. A
            // count of {0} emits nothing.
            case Node::Repeat: {
                const Node& body = n.kids[0];
                uint32_t last = Here();
                for (int k = 0; k < n.min; ++k) {
                    last = Here();
                    Emit(body);
                }
                if (n.max == kUnbounded) {
                    // The last required copy doubles as the loop's body: a{3,} is three a steps
                    // and a Split back to the third. With no required copy, a* needs a Split ahead
                    // of the body to pass it by: 0 Split to 1 or 3, 1 a, 2 Jump 0.
                    if (n.min > 0) {
                        const size_t split = Push({Regex::Op::Split, Regex::Edge::LineStart, 0, last, 0});
                        out_[split].y = Here();
                    } else {
                        const size_t split = Push({Regex::Op::Split, Regex::Edge::LineStart, 0, 0, 0});
                        out_[split].x = Here();
                        Emit(body);
                        Push({Regex::Op::Jump, Regex::Edge::LineStart, 0, static_cast<uint32_t>(split), 0});
                        out_[split].y = Here();
                    }
                    break;
                }
                std::vector<size_t> splits;
                for (int k = n.min; k < n.max; ++k) {
                    const size_t split = Push({Regex::Op::Split, Regex::Edge::LineStart, 0, 0, 0});
                    out_[split].x = Here();
                    splits.push_back(split);
                    Emit(body);
                }
                for (size_t s : splits) out_[s].y = Here();
                break;
            }
        }
    }

    // Every step goes through here, so the size limit stops an oversized expression while it is
    // being unrolled, before its program takes the memory.
    size_t Push(const Regex::Step& s) {
        if (out_.size() >= kMostSteps) throw std::invalid_argument("the expression is too large");
        out_.push_back(s);
        return out_.size() - 1;
    }

private:
    uint32_t Here() const { return static_cast<uint32_t>(out_.size()); }
    std::vector<Regex::Step>& out_;
};

}  // namespace

bool Regex::Members::Has(wchar_t c) const {
    const auto u = static_cast<uint32_t>(c);
    if (u >= kUnits) return beyond;
    return (bits[u / 64] >> (u % 64)) & 1;
}

// Prefilter comes last: it follows indexes through the whole program and relies on the Match step
// being there to recognise an expression that can match nothing.
Regex::Regex(const std::wstring& extended) {
    Parser parser(extended, sets_);
    const Node whole = parser.Whole();
    Emitter emitter(program_);
    emitter.Emit(whole);
    emitter.Push({Op::Match, Edge::LineStart, 0, 0, 0});
    Prefilter();
}

void Regex::Prefilter() {
    // The characters a match can start with, when every match starts with one: a line's stretch
    // of others is passed over without stepping the states. Edges are taken as holding.
    Members first;
    first.bits.assign(kUnits / 64, 0);
    std::vector<bool> seen(program_.size(), false);
    std::vector<uint32_t> stack{0};
    while (!stack.empty()) {
        const uint32_t pc = stack.back();
        stack.pop_back();
        // Loops of steps that take no character, as (a*)* makes, would otherwise keep the walk
        // going forever.
        if (seen[pc]) continue;
        seen[pc] = true;
        const Step& s = program_[pc];
        switch (s.op) {
            // Leaves filtered_ false, so Find tries every column.
            case Op::Match: return;  // an empty match: any place starts one
            case Op::Jump: stack.push_back(s.x); break;
            case Op::Split: stack.push_back(s.x); stack.push_back(s.y); break;
            case Op::Assert: stack.push_back(pc + 1); break;
            case Op::Char: {
                const auto u = static_cast<uint32_t>(s.c);
                if (u >= kUnits) {
                    first.beyond = true;
                } else {
                    first.bits[u / 64] |= uint64_t{1} << (u % 64);
                }
                break;
            }
            case Op::Any:
                // Wider than what Find lets Any take, as line ends are included. The filter may
                // admit a character that starts no match, but must not leave out one that does.
                for (uint64_t& w : first.bits) w = ~uint64_t{0};
                first.beyond = true;
                break;
            case Op::Set:
                for (size_t w = 0; w < first.bits.size(); ++w) first.bits[w] |= sets_[s.x].bits[w];
                first.beyond = first.beyond || sets_[s.x].beyond;
                break;
        }
    }
    first_ = std::move(first);
    filtered_ = true;
}

namespace {

// Tells whether an assertion holds between line[pos - 1] and line[pos]. Both ends of the line
// count as non-word characters, so pos may be anything from 0 to the line's length.
bool Holds(Regex::Edge edge, const std::wstring& line, size_t pos) {
    const bool before = pos > 0 && IsWordChar(line[pos - 1]);
    const bool after = pos < line.size() && IsWordChar(line[pos]);
    switch (edge) {
        case Regex::Edge::LineStart: return pos == 0;
        case Regex::Edge::LineEnd: return pos == line.size();
        case Regex::Edge::Word: return before != after;
        case Regex::Edge::NotWord: return before == after;
        case Regex::Edge::WordStart: return !before && after;
        case Regex::Edge::WordEnd: return before && !after;
    }
    return false;
}

// A live state: pc is a step waiting to take a character, since add follows the other kinds at
// once, and start is the column where its attempt began.
struct Thread {
    uint32_t pc;
    size_t start;
};

}  // namespace

size_t Regex::Find(const std::wstring& line, bool wholeWords) const {
    const size_t n = line.size();
    size_t best = std::wstring::npos;
    // The states of one place in the line, each once, with the leftmost start that reached it:
    // the list stays ordered by start, since later starts are added after earlier ones.
    std::vector<Thread> now, next;
    std::vector<uint32_t> mark(program_.size(), 0);
    uint32_t generation = 1;
    std::vector<uint32_t> stack;
    // Follows the steps that take no character from one step on, and lists the ones that do. A
    // step already marked at this place is dropped: what can follow depends only on step and
    // place, and the earlier arrival has a start at least as far left.
    auto add = [&](std::vector<Thread>& list, uint32_t from, size_t start, size_t pos) {
        stack.push_back(from);
        while (!stack.empty()) {
            const uint32_t pc = stack.back();
            stack.pop_back();
            if (mark[pc] == generation) continue;
            mark[pc] = generation;
            const Step& s = program_[pc];
            switch (s.op) {
                case Op::Jump: stack.push_back(s.x); break;
                case Op::Split:
                    stack.push_back(s.y);
                    stack.push_back(s.x);
                    break;
                case Op::Assert:
                    if (Holds(s.edge, line, pos)) stack.push_back(pc + 1);
                    break;
                case Op::Match:
                    // A whole-word match refused here does not end the search: for a|ab on "ab",
                    // the a is refused before b, while the other branch goes on and matches at 2.
                    if ((!wholeWords || pos >= n || !IsWordChar(line[pos])) && start < best) best = start;
                    break;
                default: list.push_back({pc, start});
            }
        }
    };
    for (size_t pos = 0;; ++pos) {
        // Once a match is known, a new start could only lie further right, so none is added.
        if (best == std::wstring::npos) {
            // Skipping is possible only with no live state, since those must see every character.
            if (now.empty() && filtered_) {
                while (pos < n && !first_.Has(line[pos])) ++pos;
            }
            if (now.empty()) ++generation;  // the marks left are of a place passed
            if (!wholeWords || pos == 0 || !IsWordChar(line[pos - 1])) add(now, 0, pos, pos);
        }
        // Tested after the start at this place was added, so an empty match or a $ at the very end
        // of the line is still found.
        if (pos >= n || (now.empty() && best != std::wstring::npos)) break;
        if (now.empty()) continue;
        ++generation;
        next.clear();
        const wchar_t c = line[pos];
        for (const Thread& t : now) {
            // Only states that started left of the match found can improve on it, and the order by
            // start lets the rest go together. For abcd|bc on "abcd", bc sets best to 1 at place
            // 3, but the state from 0 lives on and makes it 0 at place 4.
            if (t.start >= best) break;
            const Step& s = program_[t.pc];
            // Any refuses line ends; a set goes by its bits alone, so [^a] takes them.
            const bool takes = s.op == Op::Char ? s.c == c : s.op == Op::Any ? c != L'\n' && c != L'\r' : sets_[s.x].Has(c);
            if (takes) add(next, t.pc + 1, t.start, pos + 1);
        }
        now.swap(next);
    }
    return best;
}

}  // namespace core
