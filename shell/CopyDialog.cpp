#include "shell/CopyDialog.h"

#include <cstring>

#include "shell/HostServices.h"

namespace {

const char kNoText[] = "";

uintptr_t Literal(const char* text) { return reinterpret_cast<uintptr_t>(text); }

// Leading and trailing blanks of an edited path are no part of it.
std::string Trimmed(const char* text) {
    std::string s = text;
    const size_t first = s.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

const DialogTemplateItem CopyDialogTemplate[kCopyDialogItems] = {
    {DI_DOUBLEBOX, 3, 1, 68, 6, 0, 0, 0, 0, kMsgCopyTitle},
    {DI_TEXT, 5, 2, 0, 0, 0, 0, 0, 0, Literal(kNoText)},
    {DI_EDIT, 5, 3, 66, 0, 1, 0, 0, 0, Literal(kNoText)},
    {DI_TEXT, 0, 4, 0, 0, 0, 0, DIF_BOXCOLOR | DIF_SEPARATOR, 0, Literal(kNoText)},
    {DI_BUTTON, 0, 5, 0, 0, 0, 0, DIF_CENTERGROUP, 1, kMsgCopyButton},
    {DI_BUTTON, 0, 5, 0, 0, 0, 0, DIF_CENTERGROUP, 0, kMsgCancel},
};

std::string FillIn(const char* text, const std::string& value) {
    std::string s = text;
    const size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, value);
    return s;
}

bool AskCopyTarget(const PluginPanelItem* items, int count, std::string& destination) {
    FarDialogItem dialog[kCopyDialogItems] = {};
    ExpandDialogTemplate(CopyDialogTemplate, dialog, kCopyDialogItems);
    const std::string what = count == 1 ? FillIn(HostText(kMsgCopyOne), items[0].cFileName)
                                        : FillIn(HostText(kMsgCopyMany), std::to_string(count));
    std::strncpy(dialog[kCopyWhatItem].Data, what.c_str(), sizeof dialog[kCopyWhatItem].Data - 1);
    std::strncpy(dialog[kCopyTargetItem].Data, destination.c_str(), sizeof dialog[kCopyTargetItem].Data - 1);

    if (HostDialog(-1, -1, 72, 8, dialog, kCopyDialogItems) != kCopyConfirmItem) return false;
    dialog[kCopyTargetItem].Data[sizeof dialog[kCopyTargetItem].Data - 1] = '\0';
    const std::string edited = Trimmed(dialog[kCopyTargetItem].Data);
    if (edited.empty()) return false;
    destination = edited;
    return true;
}
