// The forms of one object, as entries of its folder.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mdfile/listing/FolderModel.h"
#include "mdfile/scanner/MetadataScanner.h"

// Scans the metadata text (size bytes and a zero) for the object's form list after the
// keyword; each form whose storage <listKind>\<listKind>_NUMBER<form id>\WORKBOOK holds a text
// stream becomes an entry named by the form. scan, when given, is the same keyword's FormScan of
// the same text, for many objects in a row.
void AddFormEntries(const ElementTree& tree, const char* text, size_t size, uint32_t objectId,
                    const char* formListKeyword, const wchar_t* listKind, FolderModel& model,
                    const FormScan* scan = nullptr);
