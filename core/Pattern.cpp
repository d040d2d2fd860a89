#include "core/Pattern.h"

#include <stdexcept>

#include "core/Letters.h"

namespace core {

namespace {

const wchar_t kWordClass[] = L"w";
// Characters that are syntax in ECMAScript: escaped when the user meant them literally.
const std::wstring kSyntax = L"^$\\.*+?()[]{}|/";

// A character for a reason's text: an ASCII one as it is (the escapes and brackets named are).
std::string Narrow(wchar_t c) { return c > 0 && c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("?"); }

// A bracket expression from its '[' at `at`: POSIX rules (a first ']' is a member, a backslash is
// itself, [:class:] [=x=] [.x.] as they are). Returns the index after its ']'.
size_t Bracket(const std::wstring& in, size_t at, std::wstring& out) {
    size_t i = at + 1;
    out += L'[';
    if (i < in.size() && in[i] == L'^') {
        out += L'^';
        ++i;
    }
    bool first = true;
    while (i < in.size()) {
        wchar_t c = in[i];
        if (c == L']' && !first) {
            out += L']';
            return i + 1;
        }
        first = false;
        if (c == L'[' && i + 1 < in.size() && (in[i + 1] == L':' || in[i + 1] == L'=' || in[i + 1] == L'.')) {
            wchar_t kind = in[i + 1];
            size_t end = in.find(std::wstring{kind, L']'}, i + 2);
            if (end == std::wstring::npos) throw std::invalid_argument("unmatched [" + Narrow(kind));
            out += in.substr(i, end + 2 - i);
            i = end + 2;
            continue;
        }
        if (c == L'\\' || c == L']' || c == L'[') out += L'\\';
        out += c;
        ++i;
    }
    throw std::invalid_argument("unmatched [");
}

}  // namespace

bool WordTraits::isctype(wchar_t c, char_class_type f) const {
    static const char_class_type word = std::regex_traits<wchar_t>().lookup_classname(kWordClass, kWordClass + 1);
    if (f == word) return IsWordChar(c);
    return std::regex_traits<wchar_t>::isctype(c, f);
}

std::wstring EcmaFromExtended(const std::wstring& in) {
    std::wstring out;
    bool quantified = false;  // out ends with a repetition of *, + or ?
    for (size_t i = 0; i < in.size();) {
        wchar_t c = in[i];
        const bool after = quantified;
        quantified = false;
        if (c == L'[') {
            i = Bracket(in, i, out);
            continue;
        }
        if (c == L'(' && i + 1 < in.size() && in[i + 1] == L'?')
            throw std::invalid_argument("'?' after '(' repeats nothing");
        if (c == L'*' || c == L'+' || c == L'?') {
            // A repetition of a repetition, as grep -E takes it: a*? is (a*)?, a+? is (a+)?. Made
            // one repetition: ECMAScript would read a*? as a lazy a*, and a**, kept nested, costs
            // the platform's engine time exponential in the line's length.
            if (after) {
                const wchar_t was = out.back();
                out.back() = was == c && c != L'*' ? c : L'*';
            } else {
                out += c;
            }
            quantified = true;
            ++i;
            continue;
        }
        if (c != L'\\') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 >= in.size()) throw std::invalid_argument("a trailing backslash");
        wchar_t e = in[i + 1];
        i += 2;
        switch (e) {
            case L'w': case L'W': case L's': case L'S': case L'b': case L'B':
                out += L'\\';
                out += e;
                break;
            case L'<': out += L"\\b(?=\\w)"; break;  // a word starts: an edge, a word character after
            case L'>': out += L"\\b(?!\\w)"; break;  // a word ends: an edge, none after
            case L't': out += L"\\t"; break;
            default:
                if (e >= L'1' && e <= L'9') {  // a back-reference, as GNU grep -E takes it
                    out += L'\\';
                    out += e;
                } else if ((e >= L'a' && e <= L'z') || (e >= L'A' && e <= L'Z') || e == L'0') {
                    throw std::invalid_argument("\\" + Narrow(e) +
                                                " is no escape grep -E takes (\\w \\W \\s \\S \\b \\B \\< \\> \\t are)");
                } else {
                    if (kSyntax.find(e) != std::wstring::npos) out += L'\\';
                    out += e;
                }
        }
    }
    return out;
}

std::wstring FoldedPattern(const std::wstring& pattern) {
    std::wstring out = pattern;
    for (size_t i = 0; i < out.size(); ++i) {
        if (out[i] == L'\\') {
            ++i;  // the escaped character keeps its case
            continue;
        }
        out[i] = LowerOf(out[i]);
    }
    return out;
}

Pattern::Pattern(const std::wstring& pattern, const PatternOptions& options) : options_(options) {
    // Every extended expression is checked, plain characters among them; the engine steps its
    // states over a line once, so that no pattern takes time exponential in a line's length.
    if (options.regex) regex_.emplace(options.ignoreCase ? FoldedPattern(pattern) : pattern);
    literal_ = !options.regex || pattern.find_first_of(L".[]()*+?{}|^$\\") == std::wstring::npos;
    if (literal_) {
        text_ = pattern;
        if (options.ignoreCase) FoldInPlace(text_);
    }
}

size_t Pattern::Find(const std::wstring& line) const {
    if (literal_) return FindLiteral(line);
    return regex_->Find(line, options_.wholeWords);
}

size_t Pattern::FindLiteral(const std::wstring& line) const {
    for (size_t at = line.find(text_); at != std::wstring::npos; at = line.find(text_, at + 1)) {
        if (!options_.wholeWords) return at;
        const size_t end = at + text_.size();
        if ((at == 0 || !IsWordChar(line[at - 1])) && (end >= line.size() || !IsWordChar(line[end]))) return at;
        if (text_.empty()) break;
    }
    return std::wstring::npos;
}

}  // namespace core
