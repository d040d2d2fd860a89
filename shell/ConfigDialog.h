// The settings dialog behind the host's plugin-configuration menu.
#pragma once

// Configure: shows the dialog; 1 when it was confirmed and the settings stored.
int ShowConfigDialog();
