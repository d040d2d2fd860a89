/*
 * Finds the texts of numbered objects by building their storage names, and adds them to a folder
 * model. AddWorkbookText descends to the WORKBOOK storage and hands it to AddFormText, which adds
 * module and layout; AddNumberedText takes the stream directly in the numbered storage. The
 * returned bool lets a caller such as ObjectContents try another place.
 */
#include "mdfile/listing/TextItems.h"

#include <string>

#include "mdfile/listing/DisplayNames.h"
#include "mdfile/storage/PrefixedStream.h"

const wchar_t* const kTextStreamName = L"MD Programm text";

namespace {

// The storage <parent>\<kind>_NUMBER<id>; its name made without an allocation, as thousands
// are looked up in a row.
uint32_t NumberedStorage(const ElementTree& tree, uint32_t parent, const wchar_t* kind, uint32_t id) {
    // Room for the longest case: 40 characters of kind, 7 of "_NUMBER", 10 digits and the
    // terminator make 58.
    wchar_t name[64];
    size_t n = 0;
    for (; kind[n] && n < 40; ++n) name[n] = kind[n];
    if (kind[n]) return ElementTree::kNone;  // longer than any element's name
    for (const wchar_t* p = L"_NUMBER"; *p; ++p) name[n++] = *p;
    wchar_t digits[12];
    size_t d = 0;
    // Digits come out last first and are copied back reversed: 120 gives 0, 2, 1. The do loop
    // makes id 0 yield "0".
    do {
        digits[d++] = static_cast<wchar_t>(L'0' + id % 10);
        id /= 10;
    } while (id);
    while (d) name[n++] = digits[--d];
    name[n] = L'\0';
    return tree.ChildStorage(parent, name);
}

}  // namespace

bool AddWorkbookText(const ElementTree& tree, uint32_t parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model) {
    const uint32_t workbook = tree.ChildStorage(NumberedStorage(tree, tree.ChildStorage(parent, kind), kind, id), L"WORKBOOK");
    return AddFormText(tree, workbook, displayName, model);
}

bool AddFormText(const ElementTree& tree, uint32_t storage, const char* displayName, FolderModel& model) {
    if (storage == ElementTree::kNone) return false;
    // Without a module the layout is not added either.
    if (!AddTextEntry(tree.ChildStream(storage, kTextStreamName), displayName, model)) return false;
    AddTextEntry(tree.ChildStream(storage, kLayoutStreamName), (std::string(displayName) + names::LayoutSuffix).c_str(),
                 model);
    return true;
}

bool AddNumberedText(const ElementTree& tree, uint32_t parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model) {
    return AddTextEntry(tree.ChildStream(NumberedStorage(tree, parent, kind, id), kTextStreamName), displayName, model);
}
