#include "shell/HostWindows.h"

#include "shell/ModuleState.h"

int HostMenu(const char* title, const char* bottom, const std::vector<FarMenuItem>& items) {
    const auto& s = g_Module.Startup;
    if (!s.Menu) return -1;
    return s.Menu(s.ModuleNumber, -1, -1, 0, FMENU_WRAPMODE, title, bottom, nullptr, nullptr, nullptr, items.data(),
                  static_cast<int>(items.size()));
}

int HostEditor(const char* file, const char* title, int line, int column) {
    const auto& s = g_Module.Startup;
    if (!s.Editor) return EEC_OPEN_ERROR;
    return s.Editor(file, title, 0, 0, -1, -1, 0, line, column);
}

bool HostViewer(const char* file, const char* title) {
    const auto& s = g_Module.Startup;
    if (!s.Viewer) return false;
    return s.Viewer(file, title, 0, 0, -1, -1, 0) != 0;
}

ProgressBox::~ProgressBox() {
    const auto& s = g_Module.Startup;
    if (screen_ && s.RestoreScreen) s.RestoreScreen(screen_);
}

void ProgressBox::Show(const char* title, const char* line) {
    const auto& s = g_Module.Startup;
    if (!s.Message) return;
    if (!screen_ && s.SaveScreen) screen_ = s.SaveScreen(0, 0, -1, -1);
    const char* items[] = {title, line};
    s.Message(s.ModuleNumber, 0, nullptr, items, 2, 0);
}

bool EscPressed() {
    HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    bool esc = false;
    DWORD waiting = 0;
    while (GetNumberOfConsoleInputEvents(input, &waiting) && waiting > 0) {
        INPUT_RECORD record{};
        DWORD read = 0;
        if (!PeekConsoleInputA(input, &record, 1, &read) || read == 0) break;
        if (!ReadConsoleInputA(input, &record, 1, &read) || read == 0) break;
        if (record.EventType == KEY_EVENT && record.Event.KeyEvent.bKeyDown &&
            record.Event.KeyEvent.wVirtualKeyCode == VK_ESCAPE)
            esc = true;
    }
    return esc;
}
