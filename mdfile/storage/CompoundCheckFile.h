// The compound file check run on a file on disk, before the platform's structured storage opens it.
#pragma once

#include <cstdint>
#include <functional>

#include <objbase.h>

#include "common/FileState.h"
#include "common/Win32Handles.h"
#include "mdfile/storage/CompoundCheck.h"

// S_OK when the file's structure is sound; STG_E_DOCFILECORRUPT when it is damaged;
// STG_E_FILEALREADYEXISTS, as the open says it, when it is no compound file at all; the failure
// of opening or reading it otherwise (STG_E_FILENOTFOUND, STG_E_SHAREVIOLATION, ...). The name
// is the one StgOpenStorage is given, so both read the same file.
// A file that is still in the state `passed` records is not read again: a listing reopens the
// file each time, and between two openings it was held, so that only its own saves changed it
// (and a save changes its write time). `passed` is set when the file passes, cleared otherwise;
// it is left clear for a file written in the last two seconds, which the clock's tick might
// not tell from a later write. elements, when given, receives the file's tree when the file is
// read and passes, and is left as it was when the file is in the state `passed` records (it is
// then the tree of that state); read, when given, tells which.
// seen, when given, receives the file's state as the check found it, passed or not (not valid
// when the file could not be asked). known, when given, tells a state of a file that passed the
// check before and whose tree the caller still holds: a file found in such a state, written
// more than two seconds before, is not read either (read stays false, passed is set).
// layout, when given, receives where the streams lie along with elements. keep, when given,
// receives the handle the check read through, for a file that passes: opened for reading and
// shared for reading and deleting, so that the streams are read through it later.
HRESULT CheckCompoundFileOnDisk(const wchar_t* fileName, FileState& passed, CompoundElements* elements = nullptr,
                                bool* read = nullptr, FileState* seen = nullptr,
                                const std::function<bool(const FileState&)>& known = {},
                                CompoundLayout* layout = nullptr, FileHandle* keep = nullptr);
// The same check of a file the caller holds open at the handle (opened by that name), read
// through it: a save's exclusive hold, which no other opening could share.
HRESULT CheckCompoundFileAt(HANDLE file, const wchar_t* fileName, FileState& passed, CompoundElements* elements,
                            bool* read, FileState* seen, const std::function<bool(const FileState&)>& known,
                            CompoundLayout* layout);
