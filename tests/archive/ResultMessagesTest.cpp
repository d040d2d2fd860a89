// What the panel tells of each result of the core, in the installed language files: every result
// has its warning, in English and in Russian, and the read of one text tells a damaged text apart
// from a damaged file.
#include <string>

#include "core/Result.h"
#include "host/LanguageFile.h"
#include "shell/ResultMessages.h"
#include "tests/support/TestSupport.h"

namespace {

using core::Result;

struct Case {
    Result result;
    ResultOf of;
    const char* english;  // title: line
    const char* russian;  // UTF-8
};

const Case kCases[] = {
    {Result::InUse, ResultOf::File, "MD File: The MD file is in use by another program.", "MD-файл занят другой программой."},
    {Result::Changed, ResultOf::Text, "MD File: The MD file is in use by another program.", "MD-файл занят другой программой."},
    {Result::Damaged, ResultOf::File, "MD File: The MD file is damaged.", "MD-файл повреждён."},
    {Result::Damaged, ResultOf::Text, "Zindle: Error during unzip file.", "Ошибка при распаковке файла."},
    {Result::Unreadable, ResultOf::Text, "MD File: The MD file cannot be read.", "Не удалось прочитать MD-файл."},
    {Result::CannotOpen, ResultOf::File, "MD File: Can't open MD file.", "Не удалось открыть MD-файл."},
    {Result::NotCompound, ResultOf::File, "MD File: Can't open MD file.", "Не удалось открыть MD-файл."},
    {Result::NotListed, ResultOf::File, "MD File: Can't open MD file.", "Не удалось открыть MD-файл."},
    {Result::ReadOnlyFile, ResultOf::File, "Zindle: The MD file is read-only: the text was not saved.",
     "MD-файл только для чтения: текст не сохранён."},
    {Result::ReadOnlyText, ResultOf::Text,
     "Zindle: Layouts and the metadata text are read-only in Zindle: the text was not saved.",
     "Диалоги форм и текст метаданных в Zindle только для чтения: текст не сохранён."},
    {Result::NoRoom, ResultOf::File,
     "Zindle: There is not enough room on the disk for the new version of the MD file: the text was not saved.",
     "На диске не хватает места для новой версии MD-файла: текст не сохранён."},
    {Result::NotStored, ResultOf::File, "Zindle: The text was not saved.", "Текст не сохранён."},
};

std::string Said(const host::LanguageFile& language, const ResultMessage& message) {
    auto text = [&](MessageId id) { return id < static_cast<int>(language.messages.size()) ? language.messages[id] : "?"; };
    return text(message.title) + ": " + text(message.line);
}

TEST(ResultMessages, EachResultReadsAsItsWarningInEnglishAndInRussian) {
    host::LanguageFile english, russian;
    ASSERT_TRUE(host::LoadPluginLanguage(testing_support::DistDir(), "English", english));
    ASSERT_TRUE(host::LoadPluginLanguage(testing_support::DistDir(), "Russian", russian));
    ASSERT_EQ(english.language, "English");
    ASSERT_EQ(russian.language, "Russian");
    for (const Case& c : kCases) {
        const ResultMessage message = MessageOf(c.result, c.of);
        ASSERT_LT(message.line, kMessageCount) << c.english;
        EXPECT_EQ(Said(english, message), c.english);
        const std::string line = russian.messages[message.line];
        EXPECT_EQ(line, host::Oem(c.russian)) << c.english;
    }
}

// Every result but Ok says something, and Ok nothing.
TEST(ResultMessages, OnlyOkSaysNothing) {
    EXPECT_EQ(MessageOf(Result::Ok).line, kMessageCount);
    for (int r = static_cast<int>(Result::NoFile); r <= static_cast<int>(Result::NotStored); ++r) {
        for (const ResultOf of : {ResultOf::File, ResultOf::Text}) {
            const ResultMessage message = MessageOf(static_cast<Result>(r), of);
            EXPECT_LT(message.line, kMessageCount) << r;
            EXPECT_TRUE(message.title == kMsgPluginName || message.title == kMsgMdFileTitle) << r;
        }
    }
}

}  // namespace
