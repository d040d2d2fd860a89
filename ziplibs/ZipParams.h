// The parameter records handed to "ZipDllExec" and "UnzDllExec", declared once for
// the plugin, which fills them, and for our own libraries beside it, which read them. The
// 32-bit layout is binding byte for byte: other libraries of those names read the same records.
// The 64-bit layout is ours: the same fields with natural alignment.
//
// Fields whose meaning the libraries keep to themselves are named by their offset in the 32-bit
// layout and carry the fixed value that the plugin writes there.
#pragma once

#include <cstddef>
#include <cstdint>

// The callback both records carry: one argument, the address of a record of the library's;
// 32-bit result. Windows standard calling convention.
using ArchiveCallbackProc = uint32_t(__stdcall*)(void* libraryRecord);

constexpr int kMaxFileSpecs = 4096;     // slots in the file spec array
constexpr size_t kFileSpecBytes = 261;  // one file spec: zero-filled, a NUL-terminated name

// Fixed values of the records.
constexpr uint32_t kZipField60 = 8;
constexpr uint32_t kZipField80 = 1;
constexpr uint32_t kZipField128 = 7;
constexpr uint32_t kUnzipField36 = 1;
constexpr uint32_t kUnzipField56 = 1;
constexpr uint32_t kUnzipField60 = 1;
constexpr uint32_t kUnzipField72 = 7;

#if !defined(_WIN64)
#pragma pack(push, 1)
#endif

// Passed to "ZipDllExec": 16516 bytes (32920 on 64-bit).
struct ZipParams {
    uint32_t Field0;                   // 0
    uint32_t Field4;                   // 0
    uint32_t Version;                  // the result of "GetZipDllVersion", 0 when not loaded
    ArchiveCallbackProc Callback;      // ArchiveCallback
    uint32_t Zeros16[11];              // offsets 16, 20, ... 56: 0
    uint32_t Field60;                  // 8
    uint32_t Zeros64[4];               // 0
    uint32_t Field80;                  // 1
    uint32_t Zeros84[7];               // 0
    uint8_t Bytes112[8];               // 0
    int32_t FileSpecCount;             // how many slots of FileSpecs are set
    char* ZipName;                     // the zip file to make: a NUL-terminated copy
    uint32_t Field128;                 // 7
    char* FileSpecs[kMaxFileSpecs];    // the names of what goes into the zip, 261-byte buffers
};

// Passed to "UnzDllExec": 16460 bytes (32864 on 64-bit).
struct UnzipParams {
    uint32_t Field0;                   // 0
    uint32_t Field4;                   // 0
    uint32_t Version;                  // the result of "GetUnzDllVersion", 0 when not loaded
    ArchiveCallbackProc Callback;      // ArchiveCallback, the same routine as in ZipParams
    uint32_t Zeros16[5];               // offsets 16 .. 32: 0
    uint32_t Field36;                  // 1
    uint32_t Zeros40[4];               // 0
    uint32_t Field56;                  // 1
    uint32_t Field60;                  // 1
    int32_t FileSpecCount;             // 1
    char* ZipName;                     // the zip file to extract: a NUL-terminated copy
    uint32_t Field72;                  // 7
    char* FileSpecs[kMaxFileSpecs];    // slot 0: "*.*"; the others are not set
};

#if !defined(_WIN64)
#pragma pack(pop)
#endif

#if defined(_WIN64)

static_assert(sizeof(ZipParams) == 32920);
static_assert(offsetof(ZipParams, Field0) == 0);
static_assert(offsetof(ZipParams, Field4) == 4);
static_assert(offsetof(ZipParams, Version) == 8);
static_assert(offsetof(ZipParams, Callback) == 16);
static_assert(offsetof(ZipParams, Zeros16) == 24);
static_assert(offsetof(ZipParams, Field60) == 68);
static_assert(offsetof(ZipParams, Zeros64) == 72);
static_assert(offsetof(ZipParams, Field80) == 88);
static_assert(offsetof(ZipParams, Zeros84) == 92);
static_assert(offsetof(ZipParams, Bytes112) == 120);
static_assert(offsetof(ZipParams, FileSpecCount) == 128);
static_assert(offsetof(ZipParams, ZipName) == 136);
static_assert(offsetof(ZipParams, Field128) == 144);
static_assert(offsetof(ZipParams, FileSpecs) == 152);

static_assert(sizeof(UnzipParams) == 32864);
static_assert(offsetof(UnzipParams, Field0) == 0);
static_assert(offsetof(UnzipParams, Field4) == 4);
static_assert(offsetof(UnzipParams, Version) == 8);
static_assert(offsetof(UnzipParams, Callback) == 16);
static_assert(offsetof(UnzipParams, Zeros16) == 24);
static_assert(offsetof(UnzipParams, Field36) == 44);
static_assert(offsetof(UnzipParams, Zeros40) == 48);
static_assert(offsetof(UnzipParams, Field56) == 64);
static_assert(offsetof(UnzipParams, Field60) == 68);
static_assert(offsetof(UnzipParams, FileSpecCount) == 72);
static_assert(offsetof(UnzipParams, ZipName) == 80);
static_assert(offsetof(UnzipParams, Field72) == 88);
static_assert(offsetof(UnzipParams, FileSpecs) == 96);

#else

static_assert(sizeof(ZipParams) == 16516);
static_assert(offsetof(ZipParams, Field0) == 0);
static_assert(offsetof(ZipParams, Field4) == 4);
static_assert(offsetof(ZipParams, Version) == 8);
static_assert(offsetof(ZipParams, Callback) == 12);
static_assert(offsetof(ZipParams, Zeros16) == 16);
static_assert(offsetof(ZipParams, Field60) == 60);
static_assert(offsetof(ZipParams, Zeros64) == 64);
static_assert(offsetof(ZipParams, Field80) == 80);
static_assert(offsetof(ZipParams, Zeros84) == 84);
static_assert(offsetof(ZipParams, Bytes112) == 112);
static_assert(offsetof(ZipParams, FileSpecCount) == 120);
static_assert(offsetof(ZipParams, ZipName) == 124);
static_assert(offsetof(ZipParams, Field128) == 128);
static_assert(offsetof(ZipParams, FileSpecs) == 132);

static_assert(sizeof(UnzipParams) == 16460);
static_assert(offsetof(UnzipParams, Field0) == 0);
static_assert(offsetof(UnzipParams, Field4) == 4);
static_assert(offsetof(UnzipParams, Version) == 8);
static_assert(offsetof(UnzipParams, Callback) == 12);
static_assert(offsetof(UnzipParams, Zeros16) == 16);
static_assert(offsetof(UnzipParams, Field36) == 36);
static_assert(offsetof(UnzipParams, Zeros40) == 40);
static_assert(offsetof(UnzipParams, Field56) == 56);
static_assert(offsetof(UnzipParams, Field60) == 60);
static_assert(offsetof(UnzipParams, FileSpecCount) == 64);
static_assert(offsetof(UnzipParams, ZipName) == 68);
static_assert(offsetof(UnzipParams, Field72) == 72);
static_assert(offsetof(UnzipParams, FileSpecs) == 76);

#endif
