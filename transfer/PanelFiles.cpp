// The panel's GetFiles and PutFiles: its texts out to the host's editor, viewer, quick view,
// find and copies, and the editor's saves back (Editing.h).
#include "shell/MDPlugin.h"
#include "transfer/Editing.h"

int MDPlugin::GetFiles(PluginPanelItem* items, int count, int move, const char* destPath, int opMode) {
    return GetPanelFiles(*this, items, count, move, destPath, opMode);
}

int MDPlugin::PutFiles(PluginPanelItem* items, int count, int move, int opMode) {
    return PutPanelFiles(*this, items, count, move, opMode);
}
