// The keys of the plugin's panel that start an operation of this folder (the find, the viewer
// on Enter), before the panel's own (shell/Keys.cpp); and the find from the host's plugin menu.
#pragma once

struct MDPlugin;

// ProcessKey: 1 when the plugin took the key.
int TakePanelKey(MDPlugin& plugin, int key, unsigned int controlState);

// The host's plugin menu (F11) has no panel handle: it asks the host for the active panel, and
// the host asks that panel's GetOpenPluginInfo meanwhile, which names it (NoteInfoAsked).
void FindFromPluginMenu();
void NoteInfoAsked(MDPlugin* plugin);
