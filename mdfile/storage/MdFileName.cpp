#include "mdfile/storage/MdFileName.h"

#include <windows.h>

bool WidenFileName(const char* name, std::wstring& wide) {
    const UINT codePage = AreFileApisANSI() ? CP_ACP : CP_OEMCP;
    wchar_t buffer[MAX_PATH + 1];
    int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, name, -1, buffer, MAX_PATH + 1);
    if (n <= 0) return false;  // includes a name over 260 units
    wide.assign(buffer, static_cast<size_t>(n - 1));
    return true;
}
