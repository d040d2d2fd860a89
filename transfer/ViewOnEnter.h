// Enter on a text of the panel: the host's viewer on it, as F3 shows it. Without the viewer
// service (an older host) the panel's note says which keys view and edit the text.
#pragma once

struct MDPlugin;

// 1 when the key was taken: the text shown, or the note; 0 when the cursor stands on no text.
int ViewTextOnEnter(MDPlugin& plugin);
