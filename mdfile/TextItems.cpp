#include "mdfile/TextItems.h"

const wchar_t* const kTextStreamName = L"MD Programm text";

std::wstring NumberedName(const wchar_t* kind, uint32_t id) {
    return std::wstring(kind) + L"_NUMBER" + std::to_wstring(static_cast<unsigned long>(id));
}

bool AddWorkbookText(const ElementTree& tree, const ElementPath& parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model) {
    ElementPath path = parent;
    path.push_back(kind);
    path.push_back(NumberedName(kind, id));
    path.push_back(L"WORKBOOK");
    path.push_back(kTextStreamName);
    return AddTextEntry(tree, std::move(path), displayName, model);
}

bool AddNumberedText(const ElementTree& tree, const ElementPath& parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model) {
    ElementPath path = parent;
    path.push_back(NumberedName(kind, id));
    path.push_back(kTextStreamName);
    return AddTextEntry(tree, std::move(path), displayName, model);
}
