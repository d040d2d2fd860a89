#include "terminal/Listing.h"

#include <cstdio>

#include "terminal/Commands.h"
#include "terminal/Console.h"

namespace zhost {

namespace {

std::string Column(const char* text) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%10s", text);
    return buf;
}

std::string SizeColumns(const PanelEntry& e) {
    if (e.folder) return Column("<DIR>") + " " + Column("");
    return Column(std::to_string(e.size).c_str()) + " " + Column(std::to_string(e.storedSize).c_str());
}

}  // namespace

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (char c : utf8) {
        unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", u);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string NotListed(size_t folders) {
    return std::to_string(folders) + (folders == 1 ? " folder" : " folders") + " of the tree could not be listed";
}

void PrintItem(const PanelEntry& e, const PanelPath& folder, size_t depth, const HostOptions& options) {
    if (options.Has("--json")) {
        PanelPath path = folder;
        path.push_back(e.name);
        std::string size = e.folder ? "null" : std::to_string(e.size);
        std::string stored = e.folder ? "null" : std::to_string(e.storedSize);
        WriteOut("{\"path\": " + JsonString(JoinPanelPath(path)) + ", \"kind\": \"" + (e.folder ? "folder" : "text") +
                 "\", \"size\": " + size + ", \"stored_size\": " + stored + "}\n");
        return;
    }
    WriteOut(SizeColumns(e) + "  " + std::string(depth * 2, ' '));
    if (options.raw)
        WriteOutBytes(e.oemName);
    else
        WriteOut(e.name);
    WriteOut("\n");
}

}  // namespace zhost
