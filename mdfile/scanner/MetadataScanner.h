// The scans over the metadata text: plain substring search, numbers and quoted strings read at
// fixed distances from what was found, and brace counting to know where a group ends. Pure code
// over bytes: nothing here depends on Windows.
//
// `text` is the metadata stream's bytes, `size` of them, with a zero byte at text[size]. The first
// seven bytes (the stream's length prefix and the start of the text) are never searched; a scan
// reads from offset 7 up to the first zero byte at or after it, and never beyond.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// The first occurrence of needle at or after pos, or null. Both are zero-terminated; a match
// never runs across pos's terminating zero. An empty needle matches at pos unless the text is
// empty there.
const char* FindSubstring(const char* pos, const char* needle);

// One object of a category section: its id and its three name strings in text order
// (identifier, synonym, comment), each cut at 127 bytes.
struct ObjectRecord {
    uint32_t Id;
    char Names[3][128];
};

// The objects of the section that opens with a brace and the keyword in quotes, in text order. The list ends at the first record
// whose id reads as 0 or at the section's closing brace, whichever comes first.
void ScanCategory(const char* text, size_t size, const char* keyword, std::vector<ObjectRecord>& out);
// The same objects, each handed to `each` as it is read, in text order: a listing of thousands of
// objects then keeps no copy of them all.
void ScanCategory(const char* text, size_t size, const char* keyword, const std::function<void(const ObjectRecord&)>& each);

// A form-id candidate of an object's form group and the name that follows it, cut at 127 bytes.
struct FormRecord {
    uint32_t Id;
    char Name[128];
};

// The nonzero ids that open the records of the first form group after the record that opens
// with objectId (brace, quote, the id, quote) past the form-list keyword. Candidates only:
// whether a form text exists for one is for the caller to find out.
void ScanForms(const char* text, size_t size, uint32_t objectId, const char* formListKeyword,
               std::vector<FormRecord>& out);

// ScanForms for many objects after one keyword: the search for each object's record done for
// all of them in one pass over the text, so that the form groups of thousands of objects cost
// one pass and not one each. Forms gives what ScanForms gives for the same text and keyword.
class FormScan {
public:
    FormScan(const char* text, size_t size, const char* formListKeyword);
    void Forms(uint32_t objectId, std::vector<FormRecord>& out) const;

private:
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
    std::unordered_map<uint32_t, const char*> records_;  // where each id first opens a record
};

// The name an object's folder shows for the ForName setting: 1 the first string, 2 the third,
// 3 the second, any other value the first; an empty pick falls back to the first.
const char* PickName(const ObjectRecord& r, int forName);
