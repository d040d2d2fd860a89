// A path the user gave on the command line, taken as the file functions need it.
#pragma once

#include <string>

namespace zhost {

// A path the user gave (UTF-8, as the program got it): the full path for the file functions
// (OEM). Messages about it and about files below it then name it as the user typed it. Throws a
// Failure when the path holds a character the file functions' code page lacks.
std::string UserPath(const std::string& typed);

}  // namespace zhost
