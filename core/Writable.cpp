#include "core/Writable.h"

#include <windows.h>

namespace core {

Result Writable(const std::wstring& fileName) {
    const DWORD attributes = GetFileAttributesW(fileName.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Result::NoFile;
    return attributes & FILE_ATTRIBUTE_READONLY ? Result::ReadOnlyFile : Result::Ok;
}

}  // namespace core
