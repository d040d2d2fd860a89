#include "shell/TextTable.h"

#include <cstring>

std::string TextTable::Key(int level, uint32_t objectId, const char* name) {
    std::string key = std::to_string(level);
    key += ':';
    key += std::to_string(objectId);
    key += ':';
    key += name;
    return key;
}

uintptr_t TextTable::Note(int level, uint32_t objectId, const char* name, const ElementPath& path,
                          uint32_t packedSize) {
    const auto [at, made] = numberOf_.emplace(Key(level, objectId, name), entries_.size() + 1);
    if (made) {
        entries_.push_back({level, objectId, name, path, packedSize});
    } else {
        PanelText& entry = entries_[at->second - 1];
        if (entry.path != path) entry.path = path;
        entry.packedSize = packedSize;
    }
    return at->second;
}

const PanelText* TextTable::Of(const PluginPanelItem& item, int level, uint32_t objectId) const {
    if (item.dwFileAttributes & kFolderAttribute) return nullptr;
    const char* name = item.cFileName;
    if (strnlen(name, sizeof item.cFileName) == sizeof item.cFileName) return nullptr;
    const PanelText* entry = At(item.UserData);
    if (entry && entry->level == level && entry->objectId == objectId && entry->name == name) return entry;
    const auto it = numberOf_.find(Key(level, objectId, name));
    if (it == numberOf_.end()) return nullptr;
    entry = &entries_[it->second - 1];
    return entry->packedSize == item.PackSize ? entry : nullptr;
}

bool TextTable::Lists(int level, uint32_t objectId, const char* name) const {
    return numberOf_.count(Key(level, objectId, name)) != 0;
}
