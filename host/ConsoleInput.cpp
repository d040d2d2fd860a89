#include "host/ConsoleInput.h"

#include <cstring>
#include <deque>

namespace host {

namespace {

std::deque<INPUT_RECORD> g_queue;

BOOL Hand(PINPUT_RECORD out, DWORD length, LPDWORD read, bool remove) {
    DWORD n = 0;
    while (n < length && n < g_queue.size()) {
        out[n] = g_queue[n];
        ++n;
    }
    if (remove) g_queue.erase(g_queue.begin(), g_queue.begin() + n);
    if (read) *read = n;
    return TRUE;
}

BOOL WINAPI PeekA(HANDLE, PINPUT_RECORD out, DWORD length, LPDWORD read) { return Hand(out, length, read, false); }
BOOL WINAPI PeekW(HANDLE, PINPUT_RECORD out, DWORD length, LPDWORD read) { return Hand(out, length, read, false); }
BOOL WINAPI ReadA(HANDLE, PINPUT_RECORD out, DWORD length, LPDWORD read) { return Hand(out, length, read, true); }
BOOL WINAPI ReadW(HANDLE, PINPUT_RECORD out, DWORD length, LPDWORD read) { return Hand(out, length, read, true); }
BOOL WINAPI Count(HANDLE, LPDWORD count) {
    if (count) *count = static_cast<DWORD>(g_queue.size());
    return TRUE;
}

struct Replacement {
    const char* name;
    void* with;
};

const Replacement kReplacements[] = {
    {"PeekConsoleInputA", reinterpret_cast<void*>(PeekA)},
    {"PeekConsoleInputW", reinterpret_cast<void*>(PeekW)},
    {"ReadConsoleInputA", reinterpret_cast<void*>(ReadA)},
    {"ReadConsoleInputW", reinterpret_cast<void*>(ReadW)},
    {"GetNumberOfConsoleInputEvents", reinterpret_cast<void*>(Count)},
};

}  // namespace

bool ServeConsoleInput(HMODULE plugin) {
    if (!plugin) return false;
    auto* base = reinterpret_cast<BYTE*>(plugin);
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress) return false;
    bool any = false;
    for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
        if (!d->OriginalFirstThunk) continue;
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
            const auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const Replacement& r : kReplacements) {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), r.name) != 0) continue;
                DWORD was = 0;
                if (!VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &was)) continue;
                slots->u1.Function = reinterpret_cast<ULONG_PTR>(r.with);
                VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, was, &was);
                any = true;
            }
        }
    }
    return any;
}

void QueueKey(WORD virtualKey) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = TRUE;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    g_queue.push_back(r);
    r.Event.KeyEvent.bKeyDown = FALSE;
    g_queue.push_back(r);
}

size_t QueuedKeyEvents() { return g_queue.size(); }

}  // namespace host
