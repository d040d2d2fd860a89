// The terminal side of zindle-host: the encoding the user reads and types, checked
// conversions to the code pages the plugin and the MD file speak, and the standard streams.
// Inside the program every text is UTF-8; it is converted only where it leaves or enters.
#pragma once

#include <string>
#include <vector>

namespace zhost {

// The code page of the texts inside an MD file.
constexpr unsigned kMdCodePage = 1251;
constexpr unsigned kUtf8CodePage = 65001;

bool RunningUnderWine();
// What the user's terminal speaks: UTF-8 under Wine (the Unix side), the console's code page
// on Windows (OEM when there is no console).
unsigned TerminalCodePage();

// Converts text between code pages; false, with a reason naming the first character that
// cannot be converted, when the input is not valid in `from` or a character has no form in
// `to`. Nothing is ever replaced silently.
bool Recode(const std::string& in, unsigned from, unsigned to, std::string& out, std::string* reason = nullptr);

std::string Utf8FromWide(const std::wstring& wide);
std::wstring WideFromUtf8(const std::string& utf8);

// The program's arguments as UTF-8, read from the wide command line (no ANSI detour).
std::vector<std::string> Arguments();

// Standard streams. Texts are UTF-8 and reach the terminal in its encoding; bytes go as they are.
void WriteOut(const std::string& utf8);
void WriteOutBytes(const std::string& bytes);
void WriteErr(const std::string& utf8);
// While held, standard output and standard error are kept back (in order) instead of written: a
// command's answer leaves only once the command knows it is whole, and a try that met a busy
// file says nothing. Released, what was kept is written, or dropped when `write` is false.
void HoldOutput();
void ReleaseOutput(bool write);
// What was held for standard output so far is dropped (standard error's stays): a command whose
// answer is whole or nothing writes as it goes and takes it back on a failure.
void DropHeldOutput();
// All of standard input, as bytes.
bool ReadAllInput(std::string& bytes);

// A name for a file in the code page of the file functions (OEM); false when the name holds a
// character that code page lacks.
bool FileName(const std::string& utf8, std::string& oem, std::string* reason = nullptr);
// A path for the user to read: below a path the user typed, in the form they typed it;
// otherwise the Unix path under Wine, the Windows path elsewhere.
std::string ShownPath(const std::string& oemPath);
// Makes ShownPath name fullOem, and every path below it, the way the user typed it.
void RememberTypedPath(const std::string& fullOem, const std::string& typedUtf8);

// An environment variable's value in UTF-8; "" when it is not set.
std::string EnvironmentVariable(const wchar_t* name);

}  // namespace zhost
