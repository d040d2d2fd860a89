#include "shell/FindDialog.h"

#include <cstring>

#include "shell/ConfigDialog.h"
#include "shell/HostServices.h"

namespace {

const char kNoText[] = "";
// The host keeps what was typed here under this name: Up in the line brings it back.
const char kPatternHistory[] = "ZindleFind";

uintptr_t Literal(const char* text) { return reinterpret_cast<uintptr_t>(text); }

const DialogTemplateItem kTemplate[kFindDialogItems] = {
    {DI_DOUBLEBOX, 3, 1, 62, 16, 0, 0, 0, 0, kMsgFindTitle},
    {DI_TEXT, 5, 2, 0, 0, 0, 0, 0, 0, kMsgFindPattern},
    {DI_EDIT, 5, 3, 60, 0, 1, 0, DIF_HISTORY, 0, Literal(kNoText)},
    {DI_TEXT, 0, 4, 0, 0, 0, 0, DIF_BOXCOLOR | DIF_SEPARATOR, 0, Literal(kNoText)},
    {DI_CHECKBOX, 5, 5, 0, 0, 0, 0, 0, 0, kMsgFindRegex},
    {DI_CHECKBOX, 5, 6, 0, 0, 0, 0, 0, 0, kMsgFindCase},
    {DI_CHECKBOX, 5, 7, 0, 0, 0, 0, 0, 0, kMsgFindWords},
    {DI_CHECKBOX, 5, 8, 0, 0, 0, 0, 0, 0, kMsgFindLayouts},
    {DI_CHECKBOX, 5, 9, 0, 0, 0, 0, 0, 0, kMsgFindMetadata},
    {DI_TEXT, 0, 10, 0, 0, 0, 0, DIF_BOXCOLOR | DIF_SEPARATOR, 0, Literal(kNoText)},
    {DI_RADIOBUTTON, 5, 11, 0, 0, 0, 1, DIF_GROUP, 0, kMsgFindWholeFile},
    {DI_RADIOBUTTON, 5, 12, 0, 0, 0, 0, 0, 0, kMsgFindHere},
    {DI_TEXT, 0, 14, 0, 0, 0, 0, DIF_BOXCOLOR | DIF_SEPARATOR, 0, Literal(kNoText)},
    {DI_BUTTON, 0, 15, 0, 0, 0, 0, DIF_CENTERGROUP, 1, kMsgFindButton},
    {DI_BUTTON, 0, 15, 0, 0, 0, 0, DIF_CENTERGROUP, 0, kMsgCancel},
};

}  // namespace

bool AskFindOptions(FindOptions& options) {
    FarDialogItem items[kFindDialogItems] = {};
    ExpandDialogTemplate(kTemplate, items, kFindDialogItems);
    items[kFindPatternEdit].History = kPatternHistory;
    std::strncpy(items[kFindPatternEdit].Data, options.pattern.c_str(), sizeof items[kFindPatternEdit].Data - 1);
    items[kFindRegexBox].Selected = options.regex;
    items[kFindCaseBox].Selected = options.matchCase;
    items[kFindWordsBox].Selected = options.wholeWords;
    items[kFindLayoutsBox].Selected = options.layouts;
    items[kFindMetadataBox].Selected = options.metadata;
    items[kFindWholeFileButton].Selected = !options.fromHere;
    items[kFindHereButton].Selected = options.fromHere;

    if (HostDialog(-1, -1, 66, 18, items, kFindDialogItems) != kFindConfirmItem) return false;
    items[kFindPatternEdit].Data[sizeof items[kFindPatternEdit].Data - 1] = '\0';
    options.pattern = items[kFindPatternEdit].Data;
    options.regex = items[kFindRegexBox].Selected != 0;
    options.matchCase = items[kFindCaseBox].Selected != 0;
    options.wholeWords = items[kFindWordsBox].Selected != 0;
    options.layouts = items[kFindLayoutsBox].Selected != 0;
    options.metadata = items[kFindMetadataBox].Selected != 0;
    options.fromHere = items[kFindHereButton].Selected != 0;
    return !options.pattern.empty();
}
