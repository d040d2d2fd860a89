// The plugin driven through its exports in this process, as the host drives a panel: both the
// timings and the memory of an edit open and walk the panel this way.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <windows.h>

#include "host/PluginHost.h"

namespace bench {

std::string Oem1251(const std::string& utf8);

// One panel on the plugin, navigated as the host does it; the exports are called directly.
class Bench {
public:
    Bench(host::PluginHost& host, const std::string& file);

    HANDLE Open();
    int ListOnce(HANDLE h, int* countOut = nullptr);

    // Opens a panel and walks to the folder whose item satisfies each test in turn.
    std::unique_ptr<host::Panel> Walk(const std::vector<std::function<bool(const host::Item&)>>& steps);

private:
    host::PluginHost& host_;
    std::string file_;
    std::vector<unsigned char> head_;
};

// Tests for Walk: the category folder of the code, the object folder of the id.
std::function<bool(const host::Item&)> Category(int code);
std::function<bool(const host::Item&)> Object(uint32_t id);

}  // namespace bench
