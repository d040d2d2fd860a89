// What the stand-in zip and unzip library answers, shared with the tests that load it.
#pragma once

#include <cstdint>

constexpr uint32_t kFakeZipVersion = 0x0190A2B4;
constexpr uint32_t kFakeUnzipVersion = 0x0291C3D5;

// Export of the stand-in: the current directory at the moment it was loaded.
using FakeZipLoadDirectoryProc = const char*(__stdcall*)();
