#include "core/Settings.h"

#include "common/Win32Handles.h"

namespace core {

namespace {

std::string KeyPath(const std::string& keyName, const char* subkey) {
    std::string path = keyName;
    if (subkey && *subkey) {
        path += '\\';
        path += subkey;
    }
    return path;
}

}  // namespace

std::string SettingsKeyName(const char* rootKey) { return std::string(rootKey ? rootKey : "") + "\\Zindle"; }

HKEY OpenSettingsKeyForWrite(const std::string& keyName, HKEY root, const char* subkey) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, KeyPath(keyName, subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenSettingsKeyForRead(const std::string& keyName, HKEY root, const char* subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, KeyPath(keyName, subkey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void WriteDwordValue(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD value) {
    RegistryKey key(OpenSettingsKeyForWrite(keyName, root, subkey));
    if (!key.Get()) return;
    RegSetValueExA(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

int ReadDwordValue(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD* dest,
                   DWORD def) {
    RegistryKey key(OpenSettingsKeyForRead(keyName, root, subkey));
    if (key.Get()) {
        // Whatever the stored type, exactly four bytes of data are taken as the number.
        DWORD value = 0;
        DWORD size = sizeof value;
        if (RegQueryValueExA(key.Get(), valueName, nullptr, nullptr, reinterpret_cast<BYTE*>(&value), &size) ==
                ERROR_SUCCESS &&
            size == sizeof value) {
            *dest = value;
            return 1;
        }
    }
    *dest = def;
    return 0;
}

DWORD GetDwordSetting(const std::string& keyName, HKEY root, const char* subkey, const char* valueName, DWORD def) {
    DWORD value = 0;
    ReadDwordValue(keyName, root, subkey, valueName, &value, def);
    return value;
}

PluginSettings ReadPluginSettings(const std::string& keyName) {
    PluginSettings s;
    s.enabled = static_cast<int>(GetDwordSetting(keyName, HKEY_CURRENT_USER, "", "Enabled", kDefaultEnabled));
    s.forName = static_cast<int>(GetDwordSetting(keyName, HKEY_CURRENT_USER, "", "ForName", kDefaultForName));
    return s;
}

DialogSettings AsDialogShows(const PluginSettings& stored) {
    DialogSettings shown;
    shown.enabled = stored.enabled == 1;
    shown.forName = stored.forName >= 1 && stored.forName <= 3 ? stored.forName : 0;
    return shown;
}

PluginSettings AsDialogStores(const PluginSettings& stored, const DialogSettings& chosen) {
    PluginSettings next = stored;
    next.enabled = chosen.enabled ? 1 : 0;
    if (chosen.forName >= 1 && chosen.forName <= 3) next.forName = chosen.forName;
    return next;
}

void WritePluginSettings(const std::string& keyName, const PluginSettings& settings) {
    WriteDwordValue(keyName, HKEY_CURRENT_USER, "", "Enabled", static_cast<DWORD>(settings.enabled));
    WriteDwordValue(keyName, HKEY_CURRENT_USER, "", "ForName", static_cast<DWORD>(settings.forName));
}

}  // namespace core
