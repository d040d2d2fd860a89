// The lines of the host's Info panel (Ctrl+L beside the plugin's panel): which MD file it is, the
// configuration's name, and how many objects and texts the panel holds in all.
#include <cstdio>
#include <cstring>
#include <string>

#include <windows.h>

#include "shell/HostServices.h"
#include "shell/MDPlugin.h"

namespace {

// A value cut to the line's room: a path keeps its end, where the file's own name is.
template <size_t N>
void PutValue(char (&data)[N], const char* value, bool keepEnd) {
    const size_t n = std::strlen(value);
    if (n < N) {
        std::memcpy(data, value, n + 1);
        return;
    }
    if (keepEnd) {
        const size_t tail = N - 4;
        std::memcpy(data, "...", 3);
        std::memcpy(data + 3, value + n - tail, tail + 1);
    } else {
        std::memcpy(data, value, N - 1);
        data[N - 1] = '\0';
    }
}

template <size_t N>
void PutLabel(char (&text)[N], const char* label) { PutValue(text, label, false); }

}  // namespace

int MDPlugin::FillInfoLines() {
    for (InfoPanelLine& line : infoLines_) line = InfoPanelLine{};
    int n = 0;
    InfoPanelLine* heading = &infoLines_[n++];
    PutLabel(heading->Text, HostText(kMsgPluginName));
    heading->Separator = 1;

    InfoPanelLine* file = &infoLines_[n++];
    PutLabel(file->Text, HostText(summary_.report ? kMsgInfoReport : kMsgInfoMdFile));
    PutValue(file->Data, hostFile_, true);
    if (!hasSummary_) return n;

    if (!summary_.report && !summary_.name.empty()) {
        InfoPanelLine* name = &infoLines_[n++];
        PutLabel(name->Text, HostText(kMsgInfoConfiguration));
        // The name is the metadata text's (ANSI); the host shows OEM text.
        std::string oem(summary_.name.size() + 1, '\0');
        CharToOemBuffA(summary_.name.c_str(), &oem[0], static_cast<DWORD>(summary_.name.size()));
        PutValue(name->Data, oem.c_str(), false);
    }
    char number[32];
    if (!summary_.report) {
        InfoPanelLine* objects = &infoLines_[n++];
        PutLabel(objects->Text, HostText(kMsgInfoObjects));
        std::snprintf(number, sizeof number, "%zu", summary_.objects);
        PutValue(objects->Data, number, false);
    }
    InfoPanelLine* texts = &infoLines_[n++];
    PutLabel(texts->Text, HostText(kMsgInfoTexts));
    std::snprintf(number, sizeof number, "%zu", summary_.texts);
    PutValue(texts->Data, number, false);
    return n;
}
