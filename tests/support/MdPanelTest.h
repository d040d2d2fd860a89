// Tests that open an MD file in a panel: fixture files from the builder, names in UTF-8,
// and what the plugin put into its items.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

class MdPanelTest : public PluginTest {
protected:
    // Writes the fixture into the scratch folder; its full path.
    std::string WriteFixture(const host::MdConfig& config, const std::string& name = "TEST.MD");
    // OpenFilePlugin as the host does it; fails the test when the plugin declines.
    std::unique_ptr<host::Panel> OpenPanel(const std::string& path);

    // The number of warning boxes shown so far.
    size_t Warnings() const { return host_->Messages.size(); }
};

// The root's category folders in the panel's order, when the file has no charts of accounts.
extern const std::vector<std::string> kSevenFolders;
// The names of a, then those of b.
std::vector<std::string> Concat(std::vector<std::string> a, const std::vector<std::string>& b);

// The items' names as UTF-8.
std::vector<std::string> NamesOf(const host::Panel& panel);
// A folder's texts without their layouts ("<text> (диалог)"), each layout checked to stand right
// after its form text (the layouts' own tests are tests/archive/LayoutTextsTest): the fixtures
// give every workbook one.
std::vector<const host::Item*> TextItemsOf(const host::Panel& panel);
std::vector<std::string> TextNamesOf(const host::Panel& panel);
// An item by its UTF-8 name; null when absent.
const host::Item* ItemNamed(const host::Panel& panel, const std::string& utf8);
// Enter on a folder named in UTF-8; SetDirectory's result (-1: no such folder).
int EnterFolder(host::Panel& panel, const std::string& utf8);

// The bytes of the stream a file item names, read through a separate opening of the file.
std::string BytesThroughItem(const host::Item& item);

// The text a file item stands for, through its stream (BytesThroughItem): the bytes after the length prefix of a
// layout or the metadata text (told by the stream's name), else the inflated bytes; false when
// they do not inflate.
bool TextThroughItem(const host::Item& item, std::string& text);
// Whether a file item stands for a layout or the metadata text, by its stream's name.
bool IsLayoutOrMetadataItem(const host::Item& item);

// The size of a stream read by a separate opening of the file; -1 when it does not open.
long long StreamSizeInFile(const std::string& file, const std::vector<std::wstring>& path);

std::string Utf8(const std::string& oem);

}  // namespace testing_support
