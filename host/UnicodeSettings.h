// The settings service of the current interface as our host keeps it: a tree of keys per
// plugin GUID holding numbers, strings and bytes, in memory. It outlives a host, so that a
// plugin loaded again finds what it stored.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <windows.h>

#include "hostapi/UnicodeRecords.h"

namespace host {

class UnicodeSettings {
public:
    struct Value {
        int type = unicode::FST_UNKNOWN;
        uint64_t number = 0;
        std::wstring string;
        std::string data;
    };

    // SettingsControl as the host answers it.
    intptr_t Control(HANDLE handle, int command, intptr_t param1, void* param2);

    // What a plugin stored: the key path below its GUID ("" its root, "a\\b" below), the name.
    const Value* Find(const GUID& plugin, const std::wstring& key, const std::wstring& name) const;
    void Put(const GUID& plugin, const std::wstring& key, const std::wstring& name, const Value& value);
    int OpenSessions() const { return static_cast<int>(sessions_.size()); }

private:
    struct Session {
        GUID plugin{};
        std::vector<std::wstring> keys;  // by key id; 0 the root
        std::list<std::wstring> strings;  // answers of SCTL_GET, valid until SCTL_FREE
        std::list<std::string> blobs;
    };
    static std::wstring KeyOf(const GUID& plugin, const std::wstring& key);
    Session* SessionOf(HANDLE handle);
    const std::wstring* KeyPath(Session& s, size_t root);

    std::map<std::wstring, std::map<std::wstring, Value>> keys_;  // full key path, names
    std::map<intptr_t, Session> sessions_;
    intptr_t next_ = 0x5E770;
};

}  // namespace host
