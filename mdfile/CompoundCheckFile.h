// The compound file check run on a file on disk, before the platform's structured storage opens it.
#pragma once

#include <objbase.h>

// S_OK when the file's structure is sound; STG_E_DOCFILECORRUPT when it is damaged;
// STG_E_FILEALREADYEXISTS, as the open says it, when it is no compound file at all; the failure
// of opening or reading it otherwise (STG_E_FILENOTFOUND, STG_E_SHAREVIOLATION, ...). The name
// is the one StgOpenStorage is given, so both read the same file.
HRESULT CheckCompoundFileOnDisk(const wchar_t* fileName);
