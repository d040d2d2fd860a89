/*
 * Answers the settings calls from one flat map of full key paths, each holding its named values. A
 * session ties a handle to a plugin GUID and to the key ids it was given; SCTL_CREATE must come
 * first, and later calls name a key by such an id in Root. Freeing a session drops its ids and the
 * answers lent to the plugin, while the stored values stay for the next session.
 */
#include "host/UnicodeSettings.h"

#include <objbase.h>

namespace host {

using namespace unicode;

// The GUID text takes 38 characters and a null, so 40 are enough. Key "a\\b" gives "{...}\\a\\b",
// the empty key the bare GUID.
std::wstring UnicodeSettings::KeyOf(const GUID& plugin, const std::wstring& key) {
    wchar_t text[40];
    StringFromGUID2(plugin, text, 40);
    return key.empty() ? std::wstring(text) : std::wstring(text) + L"\\" + key;
}

UnicodeSettings::Session* UnicodeSettings::SessionOf(HANDLE handle) {
    auto it = sessions_.find(reinterpret_cast<intptr_t>(handle));
    return it == sessions_.end() ? nullptr : &it->second;
}

// After one subkey was opened the ids 0 and 1 are good; 2 gives null, which the callers turn into
// a failure.
const std::wstring* UnicodeSettings::KeyPath(Session& s, size_t root) {
    return root < s.keys.size() ? &s.keys[root] : nullptr;
}

intptr_t UnicodeSettings::Control(HANDLE handle, int command, intptr_t, void* param2) {
    // Handled before the session lookup, since there is no session to find yet.
    if (command == SCTL_CREATE) {
        auto* create = static_cast<FarSettingsCreate*>(param2);
        // A shorter record might have no room for the Handle written below.
        if (!create || create->StructSize < sizeof *create) return FALSE;
        intptr_t id = next_++;
        Session& s = sessions_[id];
        s.plugin = create->Guid;
        // The root takes id 0, so subkey ids start at 1 and 0 is free to mean failure.
        s.keys.push_back(L"");
        create->Handle = reinterpret_cast<HANDLE>(id);
        return TRUE;
    }
    Session* s = SessionOf(handle);
    if (!s) return FALSE;
    switch (command) {
        case SCTL_FREE:
            // This destroys the session s points to, along with every string and blob SCTL_GET
            // handed out from it.
            sessions_.erase(reinterpret_cast<intptr_t>(handle));
            return TRUE;
        case SCTL_SET: {
            auto* item = static_cast<const FarSettingsItem*>(param2);
            const std::wstring* key = item ? KeyPath(*s, item->Root) : nullptr;
            if (!key || !item->Name) return FALSE;
            Value v;
            v.type = item->Type;
            if (item->Type == FST_QWORD) {
                v.number = item->Number;
            } else if (item->Type == FST_STRING) {
                if (!item->String) return FALSE;
                v.string = item->String;
            } else if (item->Type == FST_DATA) {
                // Null with size 0 is stored as an empty value; null with a size would be read
                // through.
                if (!item->Data.Data && item->Data.Size) return FALSE;
                v.data.assign(static_cast<const char*>(item->Data.Data), item->Data.Size);
            } else {
                return FALSE;
            }
            // Creates the key when it is absent and replaces a value of the same name, even one of
            // another type.
            keys_[KeyOf(s->plugin, *key)][item->Name] = v;
            return TRUE;
        }
        case SCTL_GET: {
            auto* item = static_cast<FarSettingsItem*>(param2);
            const std::wstring* key = item ? KeyPath(*s, item->Root) : nullptr;
            if (!key || !item->Name) return FALSE;
            const Value* v = Find(s->plugin, *key, item->Name);
            // A number asked for as a string fails, and the item is left untouched.
            if (!v || v->type != item->Type) return FALSE;
            if (v->type == FST_QWORD) {
                item->Number = v->number;
            } else if (v->type == FST_STRING) {
                // The plugin gets a pointer to the session's own copy, so a later SCTL_SET or
                // SCTL_DELETE does not disturb it. A list keeps its elements in place as it grows,
                // so earlier pointers hold too.
                s->strings.push_back(v->string);
                item->String = s->strings.back().c_str();
            } else {
                s->blobs.push_back(v->data);
                item->Data.Size = s->blobs.back().size();
                item->Data.Data = s->blobs.back().data();
            }
            return TRUE;
        }
        case SCTL_DELETE: {
            auto* value = static_cast<const FarSettingsValue*>(param2);
            const std::wstring* key = value ? KeyPath(*s, value->Root) : nullptr;
            if (!key) return FALSE;
            auto it = keys_.find(KeyOf(s->plugin, *key));
            if (value->Value) {
                // A name of the key, or a subkey and all below it.
                if (it != keys_.end()) it->second.erase(value->Value);
                std::wstring sub = KeyOf(s->plugin, key->empty() ? value->Value : *key + L"\\" + value->Value);
                for (auto k = keys_.begin(); k != keys_.end();) {
                    // The backslash in the prefix keeps siblings apart: deleting "a" takes "a" and
                    // "a\\b" but leaves "ab".
                    bool below = k->first == sub || k->first.rfind(sub + L"\\", 0) == 0;
                    k = below ? keys_.erase(k) : std::next(k);
                }
            } else if (it != keys_.end()) {
                keys_.erase(it);
            }
            return TRUE;
        }
        case SCTL_CREATESUBKEY:
        case SCTL_OPENSUBKEY: {
            auto* value = static_cast<const FarSettingsValue*>(param2);
            const std::wstring* key = value ? KeyPath(*s, value->Root) : nullptr;
            if (!key || !value->Value || !*value->Value) return 0;
            // Built as a copy before the push below, which may move the strings key points into.
            std::wstring path = key->empty() ? value->Value : *key + L"\\" + value->Value;
            if (command == SCTL_OPENSUBKEY && keys_.find(KeyOf(s->plugin, path)) == keys_.end()) return 0;
            // For a new subkey this makes an empty entry, so that SCTL_OPENSUBKEY finds it before
            // any value is set.
            keys_[KeyOf(s->plugin, path)];
            s->keys.push_back(path);
            return static_cast<intptr_t>(s->keys.size() - 1);
        }
        default:
            return FALSE;
    }
}

// Looks up with find, not [], so asking for a missing key does not create it.
const UnicodeSettings::Value* UnicodeSettings::Find(const GUID& plugin, const std::wstring& key,
                                                    const std::wstring& name) const {
    auto k = keys_.find(KeyOf(plugin, key));
    if (k == keys_.end()) return nullptr;
    auto v = k->second.find(name);
    return v == k->second.end() ? nullptr : &v->second;
}

void UnicodeSettings::Put(const GUID& plugin, const std::wstring& key, const std::wstring& name, const Value& value) {
    keys_[KeyOf(plugin, key)][name] = value;
}

}  // namespace host
