// Tests of edits through the plugin's exports: the plugin installed in a folder of its own with
// the libraries a case wants (ours, missing, or the check library in place of one), the check
// library's state as the plugin loaded it, and a save as the host makes it.
#pragma once

#include <memory>
#include <string>

#include "tests/support/MdPanelTest.h"
#include "tests/transfer/checkzip/CheckZip.h"

namespace testing_support {

class EditingPanelTest : public MdPanelTest {
protected:
    // Reloads the plugin from a fresh folder holding Zindle.dll and each library copied from the
    // file given; a library given as "" is missing.
    void InstallPlugin(const std::string& zipLibrary, const std::string& unzipLibrary);
    // Our library of that name, as installed beside the plugin; a test library by its file name.
    static std::string OurLibrary(const char* name);
    static std::string TestLibrary(const char* name);
    // The check library installed under that name, as the plugin loaded it; null before the
    // plugin has opened a file (or when that library is not the check library).
    CheckZipState* CheckLibrary(const char* name) const;

    // F4, then the editor writes the bytes into the extracted file.
    static host::Panel::EditResult Edit(host::Panel& panel, const host::Item& item);
    static void Type(const host::Panel::EditResult& edit, const std::string& bytes);
    // A save as the terminal host does it: PutFiles from the edit folder; the file stays.
    static int Save(host::Panel& panel, const host::Panel::EditResult& edit);

    std::unique_ptr<ScratchFolder> plugins_;  // where InstallPlugin put the plugin
};

}  // namespace testing_support
