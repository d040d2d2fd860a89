// What the core's tests share: a small configuration (a catalog with a form, a document with
// its module and description), its file in the test's scratch folder, the plugin's settings as
// the test's root key holds them.
#pragma once

#include <string>

#include "core/Settings.h"
#include "mdbuilder/MdBuilder.h"
#include "tests/support/TestSupport.h"

namespace core_tests {

inline host::MdConfig SmallConfig() {
    host::MdConfig c;
    c.globalModule = "Перем Глоб;\r\n";
    c.description = "Описание конфигурации.\r\n";
    host::MdObject catalog;
    catalog.id = 101;
    catalog.names[0] = "Товары";
    catalog.workbook = "Процедура ПриОткрытии()\r\nКонецПроцедуры\r\n";
    catalog.forms.push_back({102, "ФормаСписка", std::string("// список\r\n")});
    host::MdObject doc;
    doc.id = 201;
    doc.names[0] = "Счет";
    doc.workbook = "// форма\r\n";
    doc.module = "Процедура ОбработкаПроведения()\r\nКонецПроцедуры\r\n";
    doc.description = "Счет покупателю.\r\n";
    c.catalogs = {catalog};
    c.documents = {doc};
    return c;
}

inline std::string Bytes(const std::string& file) {
    std::string bytes;
    EXPECT_TRUE(host::ReadWholeFile(file, bytes)) << file;
    return bytes;
}

class CoreFileTest : public testing_support::PluginTest {
protected:
    core::PluginSettings Settings() const {
        return core::ReadPluginSettings(core::SettingsKeyName(rootKey_.c_str()));
    }
    std::string Fixture(const host::MdConfig& config, const std::string& name = "BOOK.MD") {
        const std::string file = scratch_.File(name);
        EXPECT_TRUE(host::WriteMdFile(config, file));
        return file;
    }
};

}  // namespace core_tests
