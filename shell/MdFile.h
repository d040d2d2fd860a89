// (Re)opening the MD file behind a panel.
#pragma once

#include <cstdint>
#include <string>

#include <objbase.h>

#include "mdfile/storage/StorageSession.h"

class MDPlugin;

// Ends the session's previous opening and opens the file into it; on failure shows the
// warning box ("The MD file is damaged." for one that fails the structure check; for a file
// in use, that another panel has it open when another instance than panel holds it) and the
// session holds nothing. Returns the result of the open, S_OK on success.
HRESULT OpenMdFile(const wchar_t* fileName, StorageSession& session, const MDPlugin* panel = nullptr,
                   bool forSaving = false);

// Opens the instance's file afresh for reading, by its full path (MdFilePath); the current
// directory plays no part. Everything opened by the previous listing is released first, so the
// pointer into it (EditStream) is cleared.
HRESULT ReopenMdFile(MDPlugin* plugin);
// The same, opened for saving (StorageSession::OpenForSaving).
HRESULT ReopenMdFileForSaving(MDPlugin* plugin);

// The full path of the instance's file: its base name in the folder it was offered from (the
// folder its name names); false when its base name is longer than kMaxBaseNameChars, or it does
// not fit or does not convert.
bool MdFilePath(const MDPlugin* plugin, std::wstring& path);

// What a listing or an extraction that read the current opening counts for: its result when
// the opening's outcome says it was read whole and in one state; otherwise 0, with the warning
// (in use by another program, or cannot be read) and the opening ended, so that none of its
// streams is handed out again.
int OpeningOutcome(MDPlugin* plugin, int result);

// The warning for a file another program holds.
void WarnMdFileInUse();

// The file now at the instance's name; not known when there is none.
FileId IdentifyMdFile(const MDPlugin* plugin);

// Whether the file now at the instance's name has the read-only attribute set: a privileged
// user (or Wine's root) may write such a file all the same, and the user said it is not to be.
bool MdFileMarkedReadOnly(const MDPlugin* plugin);

// The write time (a file time) of the file now at the instance's name; 0 when it cannot be had.
uint64_t MdFileWriteTime(const MDPlugin* plugin);

// The longest base name the file is opened by.
constexpr size_t kMaxBaseNameChars = 99;
