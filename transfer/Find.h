// The plugin's own find: its dialog, one search of the panel's file in the core (core/Search.h)
// with its progress and Esc, then the results in the host's menu, a line per match; Enter opens
// the text in the host's editor at the match, and a save stores it back as F4's does.
#pragma once

struct MDPlugin;

// The key of the panel that starts it: Shift+F7 (F7 with Shift makes nothing in a panel of the
// host, and Alt+F7 stays the host's own find).
bool IsFindKey(int key, unsigned int controlState);
// The whole operation on the panel; 1 (the key is taken) whatever came of it.
int RunFind(MDPlugin& plugin);
