// Objects for the builder's fixtures: one with only its id and identifier, and one holding
// every text an object can.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "mdbuilder/MdBuilder.h"

namespace testing_support {

// An object with its id and identifier and no texts.
inline host::MdObject NamedObject(uint32_t id, const std::string& identifier) {
    host::MdObject o;
    o.id = id;
    o.names[0] = identifier;
    return o;
}

// Both element forms, the module and the description, a list form with a module of its own
// (id + 1000) and one without (id + 2000).
inline host::MdObject ObjectWithEveryText(uint32_t id, const std::string& identifier) {
    host::MdObject o = NamedObject(id, identifier);
    o.workbook = "// форма " + identifier;
    o.groupForm = "// группа";
    o.module = "Процедура А() КонецПроцедуры";
    o.description = "Описание";
    o.forms = {{id + 1000, "Форма" + identifier, std::string("// список")}, {id + 2000, "БезТекста", std::nullopt}};
    return o;
}

}  // namespace testing_support
