#include "shell/Settings.h"

#include <string>

#include "common/Win32Handles.h"
#include "shell/ModuleState.h"

namespace {

std::string KeyPath(const char* subkey) {
    std::string path = g_Module.SettingsKeyName;
    if (subkey && *subkey) {
        path += '\\';
        path += subkey;
    }
    return path;
}

}  // namespace

void FormSettingsKeyName(const char* rootKey) {
    g_Module.SettingsKeyName = std::string(rootKey ? rootKey : "") + "\\Zindle";
}

HKEY OpenSettingsKeyForWrite(HKEY root, const char* subkey) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(root, KeyPath(subkey).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

HKEY OpenSettingsKeyForRead(HKEY root, const char* subkey) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, KeyPath(subkey).c_str(), 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void WriteDwordValue(HKEY root, const char* subkey, const char* valueName, DWORD value) {
    RegistryKey key(OpenSettingsKeyForWrite(root, subkey));
    if (!key.Get()) return;
    RegSetValueExA(key.Get(), valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
}

int ReadDwordValue(HKEY root, const char* subkey, const char* valueName, DWORD* dest, DWORD def) {
    RegistryKey key(OpenSettingsKeyForRead(root, subkey));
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

DWORD GetDwordSetting(HKEY root, const char* subkey, const char* valueName, DWORD def) {
    DWORD value = 0;
    ReadDwordValue(root, subkey, valueName, &value, def);
    return value;
}

void LoadSettings() {
    g_Module.Enabled = static_cast<int>(GetDwordSetting(HKEY_CURRENT_USER, "", "Enabled", kDefaultEnabled));
    g_Module.ForName = static_cast<int>(GetDwordSetting(HKEY_CURRENT_USER, "", "ForName", kDefaultForName));
}
