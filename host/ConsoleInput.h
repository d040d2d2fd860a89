// The console input the plugin reads, as our host gives it: a plugin stops a long operation when
// it finds Esc among the console's key events, and a test process under Wine has no console. The
// plugin's imports of the console's input calls are pointed at our own, which hand out the key
// events queued here and, once the queue is empty, none.
#pragma once

#include <windows.h>

namespace host {

// Points the module's imports of PeekConsoleInputA/W, ReadConsoleInputA/W and
// GetNumberOfConsoleInputEvents at the queue below; false when it imports none of them.
bool ServeConsoleInput(HMODULE plugin);
// A key pressed (down and up): its virtual key code.
void QueueKey(WORD virtualKey);
// Key events still waiting.
size_t QueuedKeyEvents();

}  // namespace host
