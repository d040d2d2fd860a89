// (Re)opening the MD file behind a panel (the panel's Reopen and OpeningOutcome are in MdFile.cpp),
// and the file now at the panel's name.
#pragma once

#include <cstdint>
#include <string>

#include <objbase.h>

#include "mdfile/storage/StorageSession.h"

class MDPlugin;

// Ends the session's previous opening and opens the file into it for reading; on failure shows
// the warning box ("The MD file is damaged." for one that fails the structure check) and the
// session holds nothing. Returns the result of the open, S_OK on success.
HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session, const MDPlugin* panel = nullptr);

// The full path of the instance's file: its base name in the folder it was offered from (the
// folder its name names); false when its base name is longer than kMaxBaseNameChars, or it does
// not fit or does not convert.
bool MdFilePath(const MDPlugin* plugin, std::wstring& path);

// The warning for a file another program holds.
void WarnMdFileInUse();

// The file now at the instance's name; not known when there is none.
FileState IdentifyMdFile(const MDPlugin* plugin);

// Whether the file now at the instance's name has the read-only attribute set: a privileged
// user (or Wine's root) may write such a file all the same, and the user said it is not to be.
bool MdFileMarkedReadOnly(const MDPlugin* plugin);

// The write time (a file time) of the file now at the instance's name; 0 when it cannot be had.
uint64_t MdFileWriteTime(const MDPlugin* plugin);

// The longest base name the file is opened by.
constexpr size_t kMaxBaseNameChars = 99;
