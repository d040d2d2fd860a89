// The plugin's two settings in the registry, under HKEY_CURRENT_USER\<RootKey>\Zindle: read the
// same way by the plugin (the host's RootKey) and by the terminal program (its own branch).
#pragma once

#include <string>

#include <windows.h>

namespace core {

constexpr int kDefaultEnabled = 1;
constexpr int kDefaultForName = 1;

// "<rootKey>\Zindle", held whole whatever its length.
std::string SettingsKeyName(const char* rootKey);

// Key handles for the key path (keyName, then "\subkey" when the subkey is not empty); null when
// the key cannot be opened. Reading never creates the key.
HKEY OpenSettingsKeyForWrite(const std::string& keyName, HKEY root, const char* subkey);
HKEY OpenSettingsKeyForRead(const std::string& keyName, HKEY root, const char* subkey);

// Failures are silent: the value is then simply not stored.
void WriteDwordValue(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD value);
// 1 when a value of exactly 4 bytes was read, 0 when the default went into dest.
int ReadDwordValue(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD* dest,
                   DWORD def);
DWORD GetDwordSetting(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD def);

struct PluginSettings {
    int enabled = 0;  // 0: the plugin opens no MD file
    int forName = 0;  // which of an object's names its folder shows (PickName)
};
PluginSettings ReadPluginSettings(const std::string& keyName);
// Both values stored, as the plugin's settings dialog stores them when it is confirmed. Failures
// are silent: reading the settings back tells.
void WritePluginSettings(const std::string& keyName, const PluginSettings& settings);

// The settings as the plugin's settings dialog shows them: its check box on only for Enabled 1,
// its name choice ForName 1, 2 or 3, none (0) for any other value (one set by hand).
struct DialogSettings {
    bool enabled = false;
    int forName = 0;
};
DialogSettings AsDialogShows(const PluginSettings& stored);
// What the dialog stores when it is confirmed with these choices: the check box's state, and the
// name chosen, or the stored ForName when no choice is on.
PluginSettings AsDialogStores(const PluginSettings& stored, const DialogSettings& chosen);

}  // namespace core
