// Calls into the host through the service table kept by SetStartupInfo. Each is safe to call
// before that table exists: it then does nothing.
#pragma once

#include "hostapi/HostRecords.h"

// Text of a message id of the plugin's language file; "" when the host gives none.
const char* HostText(int msgId);

// The warning box: title, one line and the button "Continue".
void ShowWarning(const char* title, const char* line);

// The host's dialog; -1 when there is no host to show it.
int HostDialog(int x1, int y1, int x2, int y2, FarDialogItem* items, int count);

// Control(FCTL_GETPANELINFO) into the process-wide record; false when the host gives nothing.
bool HostPanelInfo(HANDLE plugin, PanelInfo* info);
