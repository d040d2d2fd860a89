#include "mdfile/scanner/MetadataScanner.h"

#include <cstdio>
#include <cstring>

#ifdef _WINDOWS_
#error "the metadata scanner must stay free of Windows headers"
#endif

namespace {

// Bytes before this offset are the stream's length prefix and the text's first characters.
constexpr size_t kFirstSearched = 7;
constexpr size_t kFieldChars = 128;

// The part of the text the scans may read: [begin, end), where *end is a zero byte.
struct ScanRange {
    const char* begin = nullptr;
    const char* end = nullptr;
};

// The first zero byte in [p, p + n), or p + n. Four bytes at a time where they lie within the
// range (a text of megabytes is measured before every scan), never reading outside it.
const char* FirstZero(const char* p, size_t n) {
    const char* end = p + n;
    while (static_cast<size_t>(end - p) >= 4) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        if ((v - 0x01010101u) & ~v & 0x80808080u) break;  // one of the four is zero
        p += 4;
    }
    while (p < end && *p) ++p;
    return p;
}

bool MakeRange(const char* text, size_t size, ScanRange& range) {
    if (!text || size <= kFirstSearched) return false;
    range.begin = text + kFirstSearched;
    range.end = FirstZero(range.begin, size - kFirstSearched);
    return range.begin < range.end;
}

// p moved n bytes on, but no further than end.
const char* Skip(const char* p, size_t n, const char* end) {
    return static_cast<size_t>(end - p) >= n ? p + n : end;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Number {
    int32_t value = 0;
    const char* end = nullptr;  // just after the last digit; where reading began when none
};

// A decimal number as strtol reads it on this platform (32-bit long): leading white space,
// an optional sign, digits; clamped to the range of long. Reads nothing at or after end.
Number ReadNumber(const char* p, const char* end) {
    Number n;
    n.end = p;
    const char* q = p;
    while (q < end && IsSpace(*q)) ++q;
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) {
        negative = *q == '-';
        ++q;
    }
    if (q >= end || !IsDigit(*q)) return n;
    constexpr int64_t kCap = int64_t{INT32_MAX} + 2;  // beyond either bound once reached
    int64_t v = 0;
    for (; q < end && IsDigit(*q); ++q) {
        if (v < kCap) v = v * 10 + (*q - '0');
    }
    if (negative) v = -v;
    if (v > INT32_MAX) v = INT32_MAX;
    if (v < INT32_MIN) v = INT32_MIN;
    n.value = static_cast<int32_t>(v);
    n.end = q;
    return n;
}

// Copies the string at p up to the next quote (or the end) into field, keeping the first 127
// bytes. Returns the position of that quote, or end.
const char* CopyString(const char* p, const char* end, char (&field)[kFieldChars]) {
    size_t n = 0;
    for (; p < end && *p != '"'; ++p) {
        if (n < kFieldChars - 1) field[n++] = *p;
    }
    field[n] = '\0';
    return p;
}

}  // namespace

const char* FindSubstring(const char* pos, const char* needle) {
    if (!pos || !needle) return nullptr;
    const size_t n = std::strlen(needle);
    if (n == 0) return *pos ? pos : nullptr;
    const char first = needle[0];
    for (; *pos; ++pos) {
        // Most bytes are not the needle's first: skip those in a tight loop.
        if (*pos != first) continue;
        // Stops at the first differing byte, so never at or past the text's zero.
        size_t k = 1;
        while (k < n && pos[k] == needle[k]) ++k;
        if (k == n) return pos;
    }
    return nullptr;
}

void ScanCategory(const char* text, size_t size, const char* keyword, std::vector<ObjectRecord>& out) {
    ScanCategory(text, size, keyword, [&out](const ObjectRecord& record) { out.push_back(record); });
}

void ScanCategory(const char* text, size_t size, const char* keyword,
                  const std::function<void(const ObjectRecord&)>& each) {
    ScanRange range;
    if (!keyword || !MakeRange(text, size, range)) return;
    // The section opens with a brace and the keyword in quotes. The bare word could also be an
    // object's name in an earlier section, and the walk would start inside that record.
    const size_t length = std::strlen(keyword);
    const char* s = FindSubstring(range.begin, keyword);
    while (s && !(s[-2] == '{' && s[-1] == '"' && s[length] == '"')) s = FindSubstring(s + 1, keyword);
    if (!s) return;
    const size_t available = static_cast<size_t>(range.end - s);

    // i starts on the comma after the keyword's closing quote. The section's own opening brace
    // lies before s and counts as opened; the record counters start level so that a record is
    // tried at once.
    size_t i = length + 1;
    size_t opened = 1, closed = 0;
    size_t recordOpened = 1, recordClosed = 1;
    while (opened != closed && i < available) {
        if (recordOpened == recordClosed && recordOpened != 0) {
            recordOpened = recordClosed = 0;
            // A comma, two characters, the record's brace and quote stand before its id.
            if (available - i <= 5) return;
            const Number id = ReadNumber(s + i + 5, range.end);
            if (id.value == 0) return;
            ObjectRecord record{};
            record.Id = static_cast<uint32_t>(id.value);
            // Closing quote, comma and opening quote between the id and each string.
            const char* q = Skip(id.end, 3, range.end);
            for (int k = 0; k < 3; ++k) {
                q = CopyString(q, range.end, record.Names[k]);
                q = Skip(q, 3, range.end);
            }
            each(record);
        }
        // Only braces change the counts: skip to the next one (the record test above cannot
        // pass again before one).
        while (i < available && s[i] != '{' && s[i] != '}') ++i;
        if (i >= available) break;
        // Braces count wherever they stand, inside names too.
        if (s[i] == '{') {
            ++recordOpened;
            ++opened;
        } else if (s[i] == '}') {
            ++recordClosed;
            ++closed;
        }
        ++i;
    }
}

namespace {

// The form group of the record at p (its brace, quote and id), as ScanForms reads it.
void ReadFormGroup(const char* p, const ScanRange& range, std::vector<FormRecord>& out) {
    p = FindSubstring(p, "Form");
    if (!p) return;
    // An object without forms has an empty group; what follows it belongs to other objects.
    if (range.end - p > 5 && p[4] == '"' && p[5] == '}') return;

    // Past "Form", its closing quote, a comma, two characters and the first record's brace,
    // onto the quote before its id; the form group and that record count as opened.
    p = Skip(p, 9, range.end);
    size_t opened = 2, closed = 0;
    // A number is a form id only where a record of the group opens: a number in a form's
    // synonym or comment would otherwise bind another object's form to this one.
    const char* idAt = p < range.end && *p == '"' ? p + 1 : p;
    while (opened != closed && p < range.end) {
        const Number id = p == idAt ? ReadNumber(p, range.end) : Number{};
        if (id.value != 0) {
            FormRecord form{};
            form.Id = static_cast<uint32_t>(id.value);
            p = CopyString(Skip(id.end, 3, range.end), range.end, form.Name);
            out.push_back(form);
            if (p == range.end) break;
        }
        if (*p == '{') {
            ++opened;
            // A record directly in the group: its brace and quote stand before its id.
            if (opened - closed == 2 && range.end - p > 2 && p[1] == '"') idAt = p + 2;
        } else if (*p == '}') {
            ++closed;
        }
        ++p;
    }
}

// The id's opening of a record, as ScanForms searches for it.
void RecordStart(uint32_t objectId, char (&out)[24]) {
    std::snprintf(out, sizeof out, "{\"%u\"", static_cast<unsigned>(objectId));
}

}  // namespace

void ScanForms(const char* text, size_t size, uint32_t objectId, const char* formListKeyword,
               std::vector<FormRecord>& out) {
    ScanRange range;
    if (!formListKeyword || !MakeRange(text, size, range)) return;
    // The id as it opens the object's record. Bare digits would also match inside other numbers
    // and in other objects' fields (a property typed by this object names its id), and the forms
    // of that other object would be taken.
    char recordStart[24];
    RecordStart(objectId, recordStart);
    const char* p = FindSubstring(range.begin, formListKeyword);
    if (p) p = FindSubstring(p, recordStart);
    if (p) ReadFormGroup(p, range, out);
}

FormScan::FormScan(const char* text, size_t size, const char* formListKeyword) {
    ScanRange range;
    if (!formListKeyword || !MakeRange(text, size, range)) return;
    begin_ = range.begin;
    end_ = range.end;
    const char* p = FindSubstring(range.begin, formListKeyword);
    if (!p) return;
    // Every opening of a record by an id from there on, the first of each id: where ScanForms's
    // search for that id would stop. An id as "%u" writes it: no sign, no leading zero.
    for (; p + 1 < end_; ++p) {
        if (p[0] != '{' || p[1] != '"') continue;
        const char* q = p + 2;
        if (q >= end_ || !IsDigit(*q) || (*q == '0' && q + 1 < end_ && IsDigit(q[1]))) continue;
        uint64_t id = 0;
        for (; q < end_ && IsDigit(*q) && id <= 0xFFFFFFFFu; ++q) id = id * 10 + static_cast<uint64_t>(*q - '0');
        if (id > 0xFFFFFFFFu || q >= end_ || *q != '"') continue;
        records_.emplace(static_cast<uint32_t>(id), p);
    }
}

void FormScan::Forms(uint32_t objectId, std::vector<FormRecord>& out) const {
    auto at = records_.find(objectId);
    if (at == records_.end()) return;
    ScanRange range;
    range.begin = begin_;
    range.end = end_;
    ReadFormGroup(at->second, range, out);
}

const char* PickName(const ObjectRecord& r, int forName) {
    const char* picked = r.Names[0];
    if (forName == 2) picked = r.Names[2];
    if (forName == 3) picked = r.Names[1];
    return picked[0] ? picked : r.Names[0];
}
