#include "mdfile/scanner/AccountingRecord.h"

#include <cstring>

#ifdef _WINDOWS_
#error "the metadata scanner must stay free of Windows headers"
#endif

namespace {

constexpr size_t kFirstSearched = 7;

// Just past the group that opens at p (a brace outside any string); end when it does not close.
const char* GroupEnd(const char* p, const char* end) {
    size_t depth = 0;
    bool quoted = false;
    for (; p < end; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && *p == '{') {
            ++depth;
        } else if (!quoted && *p == '}') {
            if (--depth == 0) return p + 1;
        }
    }
    return end;
}

// Whether the group at p opens with the keyword in quotes, followed by a comma or its end.
bool OpensWith(const char* p, const char* end, const char* keyword) {
    const size_t n = std::strlen(keyword);
    if (static_cast<size_t>(end - p) < n + 4) return false;
    return p[0] == '{' && p[1] == '"' && std::memcmp(p + 2, keyword, n) == 0 && p[n + 2] == '"' &&
           (p[n + 3] == ',' || p[n + 3] == '}');
}

// Calls visit(child) for each group directly inside the group at open, in text order, until
// visit returns false.
template <typename Visit>
void ForEachChild(const char* open, const char* end, Visit visit) {
    size_t depth = 0;
    bool quoted = false;
    for (const char* p = open; p < end; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && *p == '{') {
            if (depth == 1) {
                if (!visit(p)) return;
                p = GroupEnd(p, end) - 1;
                continue;
            }
            ++depth;
        } else if (!quoted && *p == '}') {
            if (depth == 0 || --depth == 0) return;
        }
    }
}

// The quoted string at p (on its opening quote) into field, doubled quotes read as one, cut
// at the field's size. Returns just past its closing quote, or end.
const char* ReadString(const char* p, const char* end, char* field, size_t cap) {
    size_t n = 0;
    ++p;
    while (p < end) {
        if (*p == '"') {
            if (p + 1 < end && p[1] == '"') {
                if (n + 1 < cap) field[n++] = '"';
                p += 2;
                continue;
            }
            ++p;
            break;
        }
        if (n + 1 < cap) field[n++] = *p;
        ++p;
    }
    field[n] = '\0';
    return p;
}

// A record's id: {"digits" with at most ten digits and a value that fits; 0 when it does not read.
uint32_t RecordId(const char* p, const char* end) {
    if (end - p < 3 || p[0] != '{' || p[1] != '"') return 0;
    uint64_t value = 0;
    size_t digits = 0;
    for (p += 2; p < end && *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 10) return 0;
        value = value * 10 + static_cast<uint64_t>(*p - '0');
    }
    if (digits == 0 || p >= end || *p != '"' || value > UINT32_MAX) return 0;
    return static_cast<uint32_t>(value);
}

// The records of the form group at open: each id and the string after it.
void ReadFormGroup(const char* open, const char* end, std::vector<FormRecord>& out) {
    ForEachChild(open, end, [&](const char* child) {
        FormRecord form{};
        form.Id = RecordId(child, end);
        if (form.Id == 0) return true;
        const char* p = child + 2;
        while (p < end && *p != '"') ++p;  // the id's closing quote
        if (end - p < 3 || p[1] != ',' || p[2] != '"') return true;
        ReadString(p + 2, end, form.Name, sizeof form.Name);
        out.push_back(form);
        return true;
    });
}

// The first form group inside the group at open, at most a few levels down; null when there is
// none. The bound keeps a text of deeply nested braces from exhausting the stack.
const char* FirstFormGroup(const char* open, const char* end, int levels = 4) {
    const char* found = nullptr;
    if (levels == 0) return found;
    ForEachChild(open, end, [&](const char* child) {
        found = OpensWith(child, end, "Form") ? child : FirstFormGroup(child, GroupEnd(child, end), levels - 1);
        return found == nullptr;
    });
    return found;
}

}  // namespace

bool ScanAccounting(const char* text, size_t size, AccountingRecord& out) {
    out = AccountingRecord{};
    if (!text || size <= kFirstSearched) return false;
    const char* const begin = text + kFirstSearched;
    const char* const end = begin + strnlen(begin, size - kFirstSearched);

    // The section: a group outside any string that opens with "Buh".
    const char* section = nullptr;
    bool quoted = false;
    for (const char* p = begin; p < end && !section; ++p) {
        if (*p == '"') {
            quoted = !quoted;
        } else if (!quoted && *p == '{' && OpensWith(p, end, "Buh")) {
            section = p;
        }
    }
    if (!section) return false;
    const char* const sectionEnd = GroupEnd(section, end);

    const char* record = nullptr;
    ForEachChild(section, sectionEnd, [&](const char* child) {
        if (RecordId(child, sectionEnd) == 0) return true;
        record = child;
        return false;
    });
    if (!record) return false;
    out.Id = RecordId(record, sectionEnd);
    const char* const recordEnd = GroupEnd(record, sectionEnd);

    // The three groups straight after OperParams, as long as they are form groups.
    std::vector<FormRecord>* const lists[] = {&out.ChartListForms, &out.OperationListForms, &out.ProvListForms};
    int afterOperParams = -1;  // -1: not yet seen; then the index of the next list
    std::vector<FormRecord> journalForms;
    ForEachChild(record, recordEnd, [&](const char* child) {
        const char* childEnd = GroupEnd(child, recordEnd);
        if (afterOperParams >= 0 && afterOperParams < 3) {
            if (OpensWith(child, recordEnd, "Form")) {
                ReadFormGroup(child, childEnd, *lists[afterOperParams++]);
                return true;
            }
            afterOperParams = 3;
        }
        if (afterOperParams < 0 && OpensWith(child, recordEnd, "OperParams")) afterOperParams = 0;
        if (OpensWith(child, recordEnd, "OperJournal")) {
            const char* forms = FirstFormGroup(child, childEnd);
            if (forms) ReadFormGroup(forms, GroupEnd(forms, childEnd), journalForms);
        }
        return true;
    });
    for (const FormRecord& f : journalForms) {
        bool known = false;
        for (const FormRecord& g : out.OperationListForms) known = known || g.Id == f.Id;
        if (!known) out.OperationListForms.push_back(f);
    }
    return true;
}
