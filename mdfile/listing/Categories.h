// The fixed categories of configuration objects.
#pragma once

#include <cstdint>

struct Category {
    int code;                   // also the level code of its list
    const char* folderName;     // the root folder (ANSI)
    const char* keyword;        // the section keyword of the metadata text
    int objectLevel;            // the level code of one object's contents: code + 8
    const char* formKeyword;    // where the object's form list is looked up; null: none
    const wchar_t* formListKind; // the storage kind holding those forms; null: none
};

// The category of a code 2..9; null for any other code.
const Category* FindCategory(int code);

// The seven categories the root always offers, in the root's order.
extern const int kRootCategoryOrder[7];
// The charts of accounts: offered at the root only when the text holds one.
constexpr int kAccountChartCategory = 7;
