#include "shell/KeyBar.h"

#include <cstddef>

#include "shell/HostServices.h"

namespace {

enum class Bar { Plain, Shift, Alt };

// The keys the host labels that do nothing in the panel, tried in the host: F6 and Shift+F6
// move (texts stay in the MD file), F7 makes a folder, F8 and Shift+F8 delete, Shift+F1 and
// Shift+F3 are an archive's add and commands, Alt+F5 prints, Alt+F6 makes a link, Alt+F10 the
// folder tree. Every other label stays the host's: Shift+F2 and Shift+F5 copy out, Shift+F4 asks
// for a new file's name, the Ctrl bar sorts, Alt+F3 and Alt+F4 view and edit; the host itself
// leaves the rest of the Ctrl+Shift, Alt+Shift and Ctrl+Alt bars empty.
struct IdleKey {
    Bar bar;
    int key;  // 1 for F1
};
constexpr IdleKey kIdleKeys[] = {
    {Bar::Plain, 6}, {Bar::Plain, 7}, {Bar::Plain, 8},
    {Bar::Shift, 1}, {Bar::Shift, 3}, {Bar::Shift, 6}, {Bar::Shift, 8},
    {Bar::Alt, 5},   {Bar::Alt, 6},   {Bar::Alt, 10},
};

// The host only reads it.
char g_NoTitle[] = "";

char** Row(KeyBarTitles& bar, Bar which) {
    switch (which) {
        case Bar::Plain: return bar.Titles;
        case Bar::Shift: return bar.ShiftTitles;
        case Bar::Alt: return bar.AltTitles;
    }
    return bar.Titles;
}

}  // namespace

void FillKeyBar(KeyBarTitles& bar) {
    bar = KeyBarTitles{};
    for (const IdleKey& idle : kIdleKeys) Row(bar, idle.bar)[idle.key - 1] = g_NoTitle;
    // Asked anew each time: the host may have switched its language.
    bar.Titles[3] = const_cast<char*>(HostText(kMsgEditKey));
    bar.ShiftTitles[6] = const_cast<char*>(HostText(kMsgFindKey));  // the plugin's own find
}
