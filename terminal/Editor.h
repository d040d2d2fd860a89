// Starts the user's editor on a file and waits until it is closed.
#pragma once

#include <string>

namespace zhost {

// The editor command: $VISUAL, else $EDITOR, else vi.
std::string EditorCommand();

// Runs the editor on the file (an OEM path) and returns its exit status. When
// ZINDLE_EDIT_BRIDGE names a folder, the ./zindle wrapper starts the editor on the Unix side
// (a Windows program under Wine cannot wait for a Unix one): the file "request" there carries
// the file's path (the Unix path under Wine), the file "reply" the editor's status. Otherwise
// the command is started here.
int RunEditor(const std::string& oemFile);

}  // namespace zhost
