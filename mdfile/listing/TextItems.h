// The MD file's naming scheme down to a text stream.
#pragma once

#include <cstdint>

#include "mdfile/listing/FolderModel.h"

// The text stream in <parent>\<kind>\<kind>_NUMBER<id>\WORKBOOK, when the file holds it; parent
// is a storage of the tree (ElementTree::kRoot for the root). The form's layout, when the
// workbook holds one, follows it (AddFormText).
bool AddWorkbookText(const ElementTree& tree, uint32_t parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model);

// The text stream in <parent>\<kind>_NUMBER<id>, when the file holds it.
bool AddNumberedText(const ElementTree& tree, uint32_t parent, const wchar_t* kind, uint32_t id,
                     const char* displayName, FolderModel& model);

// A form's text in the storage (a workbook, or an external report's root): its module, then
// its layout as "<displayName> (диалог)" when the storage holds both; whether the module is there.
bool AddFormText(const ElementTree& tree, uint32_t storage, const char* displayName, FolderModel& model);

extern const wchar_t* const kTextStreamName;  // "MD Programm text"
