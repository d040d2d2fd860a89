#include "terminal/FileState.h"

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"
#include "mdfile/storage/CompoundCheck.h"

namespace zhost {

FileState StateOf(const std::string& oemPath) {
    FileState state;
    FileHandle h(CreateFileA(oemPath.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!h.Valid() || !GetFileInformationByHandle(h.Get(), &info)) return state;
    state.known = true;
    state.volume = info.dwVolumeSerialNumber;
    state.indexHigh = info.nFileIndexHigh;
    state.indexLow = info.nFileIndexLow;
    state.size = (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    state.written = (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    return state;
}

bool IsReadOnlyFile(const std::string& oemPath) {
    DWORD a = GetFileAttributesA(oemPath.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

bool HeldByAnotherProgram(const std::string& oemPath, bool readOnly) {
    // The plugin's storage opens the file exclusively; a probe with the same demand meets the
    // same refusal. A read-only file is only copied, which needs others not to write.
    DWORD access = readOnly ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    DWORD share = readOnly ? FILE_SHARE_READ : 0;
    FileHandle h(CreateFileA(oemPath.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (h.Valid()) return false;
    const DWORD e = GetLastError();
    return e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
}

namespace {

bool NamedAs(const CompoundElements& elements, uint32_t index, const char16_t* name) {
    std::u16string have = elements.Name(index);
    size_t i = 0;
    for (; i < have.size() && name[i]; ++i) {
        char16_t a = have[i], b = name[i];
        if (a >= u'a' && a <= u'z') a = static_cast<char16_t>(a - u'a' + u'A');
        if (b >= u'a' && b <= u'z') b = static_cast<char16_t>(b - u'a' + u'A');
        if (a != b) return false;
    }
    return i == have.size() && !name[i];
}

}  // namespace

MdContent ContentOf(const std::string& oemPath) {
    std::string bytes;
    if (!host::ReadWholeFile(oemPath, bytes)) return MdContent::Unknown;
    if (bytes.empty()) return MdContent::Empty;
    CompoundElements elements;
    CompoundFault fault = CheckCompoundBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &elements);
    if (fault == CompoundFault::TooShort || fault == CompoundFault::BadSignature) return MdContent::NotCompound;
    if (fault != CompoundFault::None) return MdContent::Unknown;
    for (uint32_t i = 0; i < elements.size(); ++i) {
        const CompoundElement& e = elements.list[i];
        if (e.kind != CompoundKind::Stream || e.parent == CompoundElement::kInRoot || !NamedAs(elements, i, u"Main MetaData Stream"))
            continue;
        const CompoundElement& up = elements.list[e.parent];
        if (up.parent == CompoundElement::kInRoot && up.kind == CompoundKind::Storage && NamedAs(elements, e.parent, u"METADATA"))
            return MdContent::MdFile;
    }
    return MdContent::NoMetadata;
}

}  // namespace zhost
