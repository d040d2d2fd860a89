// Writes one version of a small configuration as an MD file, for the test of its history under
// git: 1 the first, 2 with a list form added to a catalog, 3 that and one document removed.
// Usage: zindle_test_versions VERSION OUT.MD
#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

#include "mdbuilder/MdBuilder.h"

namespace {

// Builds one of three states of the same configuration in memory and writes it to the path given.
// main checks the arguments, Version puts the objects together and Object fills in the id and the
// three names of each. Ids and texts are fixed, so two versions differ only in the parts that
// depend on the version number.
host::MdObject Object(uint32_t id, const char* identifier, const char* comment, const char* synonym) {
    host::MdObject o;
    o.id = id;
    o.names[0] = identifier;
    o.names[1] = comment;
    o.names[2] = synonym;
    return o;
}

// Version 1 has one list form and two documents, version 2 two forms and two documents, version 3
// two forms and one document.
host::MdConfig Version(int version) {
    host::MdConfig c;
    c.taskName = "История";
    c.descriptionsInTypedText = true;
    c.globalModule = "Перем глФирма Экспорт;\r\n\r\nПроцедура ПриНачалеРаботыСистемы()\r\n\tглФирма = Константа.Фирма;\r\n"
                     "КонецПроцедуры\r\n";
    c.description = "Учет товаров на складах.\r\n";

    host::MdObject goods = Object(101, "Товары", "Товары и услуги", "Номенклатура");
    goods.workbook = "Процедура ПриОткрытии()\r\n\tЗаголовок(\"Товар\");\r\nКонецПроцедуры\r\n";
    goods.description = "Товары, материалы и услуги.\r\n";
    goods.forms.push_back({102, "ФормаСписка", std::string("// список товаров\r\nПроцедура ПриОткрытии()\r\nКонецПроцедуры\r\n")});
    // Not an exact comparison, because version 3 keeps the form. It has to be added before goods
    // is pushed below, since the catalog list receives a copy.
    if (version >= 2)
        goods.forms.push_back({103, "ФормаВыбора", std::string("// выбор товара\r\nПроцедура ПриВыборе(Товар)\r\n"
                                                                 "\tОповестить(Товар);\r\nКонецПроцедуры\r\n")});
    c.catalogs.push_back(goods);

    host::MdObject in = Object(201, "Приход", "Поступление товаров", "Приходная накладная");
    in.workbook = "Процедура ВводНового()\r\n\tДатаДок = РабочаяДата();\r\nКонецПроцедуры\r\n";
    in.module = "Процедура ОбработкаПроведения()\r\n\tСумма = 0;\r\n\tДля Ном = 1 По КоличествоСтрок() Цикл\r\n"
                "\t\tСумма = Сумма + Цена;\r\n\tКонецЦикла;\r\n\tСообщить(Сумма);\r\nКонецПроцедуры\r\n";
    in.description = "Товары от поставщика.\r\n";
    c.documents.push_back(in);

    // Document 202 is in versions 1 and 2. In version 3 it is left out entirely, with its form
    // module, its module and its description.
    if (version < 3) {
        host::MdObject out = Object(202, "Расход", "Отпуск товаров", "Расходная накладная");
        out.workbook = "Процедура ВводНового()\r\n\tДатаДок = ТекущаяДата();\r\nКонецПроцедуры\r\n";
        out.module = "Процедура ОбработкаПроведения()\r\n\tСообщить(\"Отпущено\");\r\nКонецПроцедуры\r\n";
        out.description = "Товары покупателю.\r\n";
        c.documents.push_back(out);
    }

    host::MdObject rest = Object(401, "Остатки", "Остатки товаров", "Остатки");
    rest.workbook = "Процедура Сформировать()\r\n\tСообщить(\"Остатки\");\r\nКонецПроцедуры\r\n";
    c.reports.push_back(rest);
    return c;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: zindle_test_versions 1|2|3 OUT.MD\n");
        return 2;
    }
    // atoi gives 0 for text that is not a number, so the range check below refuses that as well.
    int version = std::atoi(argv[1]);
    if (version < 1 || version > 3) return 2;
    // Clears away the output of an earlier run. The result is not looked at, since there may be no
    // such file.
    DeleteFileA(argv[2]);
    if (!host::WriteMdFile(Version(version), argv[2])) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
