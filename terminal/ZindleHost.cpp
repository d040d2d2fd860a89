// zindle-host: a console host of the plugin. It loads Zindle.dll as the file manager does and
// walks, reads and edits MD files from the command line.
#include <windows.h>

#include "host/HostFiles.h"
#include "terminal/ZindleHostCommands.h"
#include "terminal/ZindleHostTerminal.h"

namespace zhost {

namespace {

const char kOverview[] =
    "usage: zindle [--plugin DIR] [--raw] [--root-key KEY] COMMAND ARGS...\n"
    "\n"
    "FILE is an MD file; PATH is a place in its panel, folder names joined by '/',\n"
    "for example 'Документы/Счет/Модуль документа'.\n"
    "\n"
    "commands:\n";

const char kOptions[] =
    "\n"
    "options:\n"
    "  --plugin DIR    the plugin folder (default: Zindle beside this program)\n"
    "  --raw           texts as their stored bytes (Windows-1251), names as the plugin gives them\n"
    "  --root-key KEY  the host's registry branch under HKEY_CURRENT_USER (default Software\\Zindle\\Host)\n"
    "  --help          this text; 'zindle COMMAND --help' tells about one command\n";

const Command* FindCommand(const std::string& name) {
    for (const auto& c : Commands())
        if (name == c.name) return &c;
    return nullptr;
}

std::string Usage(const Command& c) { return std::string("usage: zindle ") + c.name + " " + c.usage + "\n"; }

void PrintOverview() {
    std::string text = kOverview;
    for (const auto& c : Commands()) {
        std::string left = std::string(c.name) + " " + c.usage;
        if (left.size() < 34) left.resize(34, ' ');
        text += "  " + left + " " + c.summary + "\n";
    }
    WriteOut(text + kOptions);
}

// The plugin folder beside the program: Zindle, as the build lays it out, or the release
// package's folder of the program's own kind, x86\Zindle (x64\Zindle for a 64-bit program).
std::string DefaultPluginDir() {
    char exe[MAX_PATH + 1];
    DWORD n = GetModuleFileNameA(nullptr, exe, sizeof exe);
    if (n == 0 || n >= sizeof exe) return "Zindle";
    const std::string beside = host::FolderOf(std::string(exe, n));
    const std::string plain = host::JoinPath(beside, "Zindle");
    const std::string packaged = host::JoinPath(host::JoinPath(beside, sizeof(void*) == 8 ? "x64" : "x86"), "Zindle");
    if (!host::FileExists(host::JoinPath(plain, "Zindle.dll")) && host::FileExists(host::JoinPath(packaged, "Zindle.dll")))
        return packaged;
    return plain;
}

int Run(const Args& all) {
    HostOptions options;
    bool help = false;
    std::string pluginDir;
    const Command* command = nullptr;
    Args args;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        auto value = [&](const char* option) {
            if (i + 1 >= all.size()) throw Failure(std::string(option) + " needs a value", 2);
            return all[++i];
        };
        if (a == "--plugin") {
            pluginDir = value("--plugin");
        } else if (a == "--root-key") {
            options.rootKey = value("--root-key");
        } else if (a == "--raw") {
            options.raw = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (!command) {
            command = FindCommand(a);
            if (!command) throw Failure("unknown command " + a + " (zindle --help lists them)", 2);
        } else {
            args.push_back(a);
        }
    }
    if (!command) {
        PrintOverview();
        return help ? 0 : 2;
    }
    if (help) {
        WriteOut(Usage(*command) + "\n" + command->summary + ".\n" + command->help + kOptions);
        return 0;
    }
    if (command->run != Config)
        for (const auto& a : args)
            if (a.size() > 1 && a[0] == '-' && a != "-") throw Failure(std::string(command->name) + ": unknown option " + a, 2);
    if (pluginDir.empty()) {
        options.pluginDir = DefaultPluginDir();
    } else {
        std::string why;
        if (!FileName(pluginDir, options.pluginDir, &why)) throw Failure(why, 2);
        options.pluginDir = host::FullPath(options.pluginDir);
    }
    return command->run(options, args);
}

}  // namespace

void ExpectArgs(const char* name, const Args& args, size_t least, size_t most) {
    if (args.size() >= least && args.size() <= most) return;
    const Command* c = FindCommand(name);
    throw Failure(std::string(name) + ": wrong arguments; " + (c ? Usage(*c).substr(0, Usage(*c).size() - 1) : ""), 2);
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ls", "FILE [FOLDER]", "one line per item of a folder: <DIR> or the size, then the name",
         "\nFOLDER is a PATH; without it the top of the panel is listed. Of several items of one\n"
         "name the second is shown and reached as 'name~2', the third as 'name~3', and so on.\n",
         Ls},
        {"tree", "FILE", "the whole tree, indented, with sizes", "", Tree},
        {"cat", "FILE PATH", "print a text, extracted as F4 extracts it", "", Cat},
        {"put", "FILE PATH [SOURCE]", "store SOURCE (or standard input) as a text, as a save in the editor does",
         "\nSOURCE '-' is standard input. A character the MD file's code page (Windows-1251) cannot\n"
         "hold is an error, and nothing is written. The stored text is read back to check it.\n",
         Put},
        {"edit", "FILE PATH", "edit a text with $VISUAL or $EDITOR (default vi); store it if it changed",
         "\nUnder Wine run it through ./zindle, which starts Unix editors; a Windows editor can\n"
         "also be named in VISUAL or EDITOR.\n",
         Edit},
        {"export", "FILE DIR", "write every text to DIR/<folders>/<name>.txt",
         "\nCharacters a file name cannot hold become '_'; names that end up alike get '~2', '~3'.\n", Export},
        {"import", "FILE DIR", "store back each file of DIR that differs from its text, and say which",
         "\nThe files are those export writes. All of them are checked before anything is stored:\n"
         "one that cannot be stored stops the import. Other files in DIR are named and left alone.\n",
         Import},
        {"config", "[--enable|--disable] [--name-by WHICH]",
         "show the plugin's settings, or change them through its settings dialog",
         "\nWHICH is identifier, comment or synonym: the name an object's folder shows.\n"
         "Without options the dialog is shown and left with Esc. With options they are set in the\n"
         "dialog and it is confirmed; the settings are then read back after a restart of the plugin.\n",
         Config},
        {"sample", "OUT", "write the bundled sample MD file", "\nOUT must not exist yet.\n", Sample},
        {"demo", "", "a tour: the sample's tree, a document module edited with put and read back",
         "\nExits with 0 only if the change reads back and every other text is unchanged.\n", Demo},
    };
    return commands;
}

}  // namespace zhost

int main() {
    // The file functions speak OEM, as in the file manager's process.
    SetFileApisToOEM();
    try {
        return zhost::Run(zhost::Arguments());
    } catch (const zhost::Failure& f) {
        zhost::WriteErr(std::string("zindle: ") + f.what() + "\n");
        return f.status;
    } catch (const std::exception& e) {
        zhost::WriteErr(std::string("zindle: ") + e.what() + "\n");
        return 1;
    }
}
