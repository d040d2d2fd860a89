// The test plugin's log: a line appended to the file WPLUGIN_LOG names, when it is set.
#pragma once

#include <string>

void WPluginLog(const std::wstring& line);
