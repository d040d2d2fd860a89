#include "mdfile/TextItems.h"

#include "mdfile/PanelItems.h"

const wchar_t* const kTextStreamName = L"MD Programm text";

std::wstring NumberedName(const wchar_t* kind, uint32_t id) {
    return std::wstring(kind) + L"_NUMBER" + std::to_wstring(static_cast<unsigned long>(id));
}

bool AddWorkbookTextItem(StorageSession& session, const ElementPath& parent, const wchar_t* kind, uint32_t id,
                         PluginPanelItem** items, int* count, const char* displayName) {
    ElementPath path = parent;
    path.push_back(kind);
    path.push_back(NumberedName(kind, id));
    path.push_back(L"WORKBOOK");
    path.push_back(kTextStreamName);
    IStream* stream = session.OpenStream(path);
    return stream && AddStreamItem(items, count, displayName, stream);
}

bool AddNumberedTextItem(StorageSession& session, const ElementPath& parent, uint32_t id, PluginPanelItem** items,
                         int* count, const wchar_t* kind, const char* displayName) {
    ElementPath path = parent;
    path.push_back(NumberedName(kind, id));
    path.push_back(kTextStreamName);
    IStream* stream = session.OpenStream(path);
    return stream && AddStreamItem(items, count, displayName, stream);
}
