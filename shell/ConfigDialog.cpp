// Placeholder until the settings dialog lands.
#include "shell/ConfigDialog.h"

int ShowConfigDialog() { return 0; }
