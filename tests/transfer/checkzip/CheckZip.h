// The check library: stands in for ZIPDLL.LIB and UNZDLL.LIB (the test copies it under both
// names) and checks every field of each parameter record it receives.
#pragma once

#include <cstdint>

#include <windows.h>

constexpr uint32_t kCheckZipVersion = 0x5A495031;    // handed out by GetZipDllVersion
constexpr uint32_t kCheckUnzipVersion = 0x554E5A31;  // handed out by GetUnzDllVersion

struct CheckZipState {
    // Set by the test: what the Exec calls return.
    int zipResult;
    int unzipResult;
    // Seen by the library.
    int zipCalls;
    int unzipCalls;
    int versionCalls;
    char problems[8192];       // one line per mismatch; empty when every field was right
    char zipName[600];         // the last record's zip name
    int specCount;             // the last record's count
    char specs[4][262];        // its first file specs
    char currentDir[600];      // the current directory during the last Exec call
    // Set by the test: when zipPayloadSize is not negative, ZipDllExec writes these bytes as
    // the zip it was asked to make.
    int zipPayloadSize;
    unsigned char zipPayload[65536];
    // The archive UnzDllExec was handed, as it was at the call; -1 when it could not be read.
    int archiveSize;
    unsigned char archive[65536];
};

using CheckZipStateProc = CheckZipState*(WINAPI*)();
