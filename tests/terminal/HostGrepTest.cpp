// grep: extended regular expressions over every text, in UTF-8, with grep's output and status.
#include <algorithm>

#include "host/Files.h"
#include "tests/terminal/HostProgram.h"

namespace host_program {
namespace {

// Runs grep over the texts of an MD file and checks the printed lines and the status. The fixture
// puts a module with a known mark on its third line into the configuration, and the tests then go
// through tables of argument lists, each handed to Host in turn. Nothing is written after SetUp,
// so the cases do not depend on their order. Status 0 means a match, 1 none, 2 trouble.
class HostGrep : public HostProgramTest {
protected:
    void SetUp() override {
        HostProgramTest::SetUp();
        config_ = SmallConfig();
        config_.documents[0].module =
            "Процедура ОбработкаПроведения()\r\n"
            "\tСообщить(\"Проведен\");\r\n"
            "\t// МЕТКА-42 здесь\r\n"
            "КонецПроцедуры\r\n";
        book_ = Utf8(Fixture(config_));
    }
    host::MdConfig config_;
    std::string book_;
};

// Patterns are matched against lines without their CRLF, or "$" would not match right after
// "КонецПроцедуры". In "^\s+//\s\w+-42\b" the tab, the slashes, the space, "МЕТКА" and "-42" are
// taken in turn, and the space after 42 gives the word boundary. The "--" case is needed because
// "-42" would otherwise look like an option.
TEST_F(HostGrep, PrintsTheMatchingLinesOfEveryTextAsGrepDoes) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    } cases[] = {
        {{"grep", "МЕТКА-[0-9]+", book_}, {"Документы/Счет/Модуль документа:\t// МЕТКА-42 здесь"}},
        {{"grep", "-n", "МЕТКА-[0-9]+", book_}, {"Документы/Счет/Модуль документа:3:\t// МЕТКА-42 здесь"}},
        {{"grep", "-l", "Процедура", book_},
         {"Справочники/Товары/Форма элемента", "Документы/Счет/Модуль формы", "Документы/Счет/Модуль документа",
          "Отчеты/Остатки/Модуль отчета"}},
        // One '.' is one Cyrillic letter; -i folds Cyrillic case.
        {{"grep", "-in", "^к.нецпроцедуры$", book_, "Документы"},
         {"Документы/Счет/Модуль формы:3:КонецПроцедуры", "Документы/Счет/Модуль документа:4:КонецПроцедуры"}},
        {{"grep", "-n", "(Сообщить|Рабочая)Дата|Сообщить\\(", book_, "Документы/Счет/Модуль документа"},
         {"Документы/Счет/Модуль документа:2:\tСообщить(\"Проведен\");"}},
        {{"grep", "--", "-42", book_}, {"Документы/Счет/Модуль документа:\t// МЕТКА-42 здесь"}},
        {{"grep", "проверочной", book_}, {"Описание:Описание проверочной конфигурации."}},
        // GNU grep's escapes; Cyrillic letters are word characters, with -i too.
        {{"grep", "-n", "^\\s+//\\s\\w+-42\\b", book_}, {"Документы/Счет/Модуль документа:3:\t// МЕТКА-42 здесь"}},
        {{"grep", "-n", "\\tСообщить\\W", book_}, {"Документы/Счет/Модуль документа:2:\tСообщить(\"Проведен\");"}},
        {{"grep", "-il", "\\<конецпроцедуры\\>", book_, "Документы"},
         {"Документы/Счет/Модуль формы", "Документы/Счет/Модуль документа"}},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, 0) << k.args[1] << ": " << r.err;
        auto lines = r.OutLines();
        // Both lists are sorted, so the order in which texts are visited is left open, while a
        // line printed twice or left out still fails.
        std::sort(lines.begin(), lines.end());
        auto wanted = k.lines;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(lines, wanted) << k.args[1] << "\n" << r.out;
    }
}

TEST_F(HostGrep, StatusIsOneWhenNothingMatchesAndTwoOnTrouble) {
    Outcome none = Host({"grep", "нет такого", book_});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "");
    // Case matters without -i.
    EXPECT_EQ(Host({"grep", "метка", book_}).status, 1);
    // The same word as in the call before, so the option alone turns status 1 into 0.
    EXPECT_EQ(Host({"grep", "-i", "метка", book_}).status, 0);

    // A script can tell these from a plain lack of matches by the status, and a person by the
    // reason. For the path "Нет/Такого" the message names the first step that is not there.
    struct Case {
        std::vector<std::string> args;
        std::string reason;
    } cases[] = {
        {{"grep", "(", book_}, "not a valid extended regular expression"},
        {{"grep", "\\d", book_}, "\\d is no escape grep -E takes"},
        {{"grep", "x", Utf8(scratch_.File("NONE.MD"))}, "no such file"},
        {{"grep", "x", book_, "Нет/Такого"}, "there is no Нет"},
        {{"grep", "x"}, "wrong arguments"},
        {{"--raw", "grep", "x", book_}, "--raw does not apply"},
    };
    for (const auto& k : cases) {
        Outcome r = Host(k.args);
        EXPECT_EQ(r.status, 2) << k.reason;
        EXPECT_NE(r.err.find(k.reason), std::string::npos) << r.err;
    }
}

}  // namespace
}  // namespace host_program
