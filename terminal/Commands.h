// The commands of zindle-host. Each takes the host's options and its own arguments (UTF-8),
// writes its output, and returns the exit status or throws Failure with the reason.
#pragma once

#include <string>
#include <vector>

#include "terminal/Failure.h"
#include "terminal/Options.h"
#include "terminal/PanelPath.h"
#include "terminal/TextForm.h"
#include "terminal/UserPath.h"

namespace zhost {

using Args = std::vector<std::string>;

struct Command {
    const char* name;
    const char* usage;    // the arguments after the name
    const char* summary;  // one line for the overview
    const char* help;     // what --help tells beyond the usage
    int (*run)(const HostOptions&, const Args&);
    const char* flags = "";  // the options of its own, space-separated ("--json -i")
};
const std::vector<Command>& Commands();

int Ls(const HostOptions& options, const Args& args);
int Tree(const HostOptions& options, const Args& args);
int Cat(const HostOptions& options, const Args& args);
int Put(const HostOptions& options, const Args& args);
int Edit(const HostOptions& options, const Args& args);
int Export(const HostOptions& options, const Args& args);
int Import(const HostOptions& options, const Args& args);
int Grep(const HostOptions& options, const Args& args);
int Diff(const HostOptions& options, const Args& args);
int Textconv(const HostOptions& options, const Args& args);
int Config(const HostOptions& options, const Args& args);
int Sample(const HostOptions& options, const Args& args);
int Demo(const HostOptions& options, const Args& args);

// Checks the count of positional arguments; throws a usage failure (status 2).
void ExpectArgs(const char* command, const Args& args, size_t least, size_t most);

// zindle --version: the program's version and the plugin's.
int PrintVersion(const HostOptions& options);

// The reason of a walk that could not list every folder.
std::string NotListed(size_t folders);

}  // namespace zhost
