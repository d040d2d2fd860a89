#include "shell/OpenPanels.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "shell/MDPlugin.h"

namespace {

// The host's find walks call on a thread of their own.
std::mutex g_Lock;
std::vector<const MDPlugin*> g_Panels;

}  // namespace

void RegisterPanel(const MDPlugin* panel) {
    std::lock_guard<std::mutex> hold(g_Lock);
    g_Panels.push_back(panel);
}

void ForgetPanel(const MDPlugin* panel) {
    std::lock_guard<std::mutex> hold(g_Lock);
    g_Panels.erase(std::remove(g_Panels.begin(), g_Panels.end(), panel), g_Panels.end());
}
