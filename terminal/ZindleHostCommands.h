// The commands of zindle-host. Each takes the host's options and its own arguments (UTF-8),
// writes its output, and returns the exit status or throws Failure with the reason.
#pragma once

#include <string>
#include <vector>

#include "terminal/ZindleHostSession.h"

namespace zhost {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;    // the arguments after the name
    const char* summary;  // one line for the overview
    const char* help;     // what --help tells beyond the usage
    int (*run)(const HostOptions&, const Args&);
};
const std::vector<Command>& Commands();

int Ls(const HostOptions& options, const Args& args);
int Tree(const HostOptions& options, const Args& args);
int Cat(const HostOptions& options, const Args& args);
int Put(const HostOptions& options, const Args& args);
int Edit(const HostOptions& options, const Args& args);
int Export(const HostOptions& options, const Args& args);
int Import(const HostOptions& options, const Args& args);
int Config(const HostOptions& options, const Args& args);
int Sample(const HostOptions& options, const Args& args);
int Demo(const HostOptions& options, const Args& args);

// Checks the count of positional arguments; throws a usage failure (status 2).
void ExpectArgs(const char* command, const Args& args, size_t least, size_t most);

// A stored text as the terminal shows it (the stored bytes with --raw).
std::string ShownText(const std::string& stored, bool raw);
// A text from the terminal or a file as the MD file stores it; throws when a character has no
// form in the MD file's code page (nothing is written then).
std::string StoredText(const std::string& typed, bool raw, const std::string& what);

// The reason of a walk that could not list every folder.
std::string NotListed(size_t folders);

// A name as the terminal shows it (the plugin's bytes with --raw).
void WriteName(const PanelEntry& entry, bool raw);

}  // namespace zhost
