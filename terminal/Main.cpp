// zindle-host: the terminal program. It walks, reads and edits MD files from the command line
// on the plugin's own code (its core), in-process.
#include <windows.h>

#include <algorithm>
#include <sstream>

#include "host/Files.h"
#include "terminal/Commands.h"
#include "terminal/Leftovers.h"
#include "terminal/Console.h"
#include "terminal/Wait.h"

namespace zhost {

namespace {

const char kOverview[] =
    "usage: zindle [--plugin DIR] [--raw] [--root-key KEY] COMMAND [OPTIONS] ARGS...\n"
    "\n"
    "FILE is an MD file or an external report (.ert); PATH is a place in its panel, folder\n"
    "names joined by '/', for example 'Документы/Счет/Модуль документа'. Layouts ('... (диалог)')\n"
    "and 'Метаданные' are read-only: put, edit and import store nothing into them.\n"
    "\n"
    "commands:\n";

const char kOptions[] =
    "\n"
    "options:\n"
    "  --plugin DIR    the plugin folder --version reports on (default: Zindle beside this program)\n"
    "  --raw           texts as their stored bytes (Windows-1251), names as the plugin gives them\n"
    "  --root-key KEY  the host's registry branch under HKEY_CURRENT_USER (default Software\\Zindle\\Host)\n"
    "  --wait SECONDS  when the MD file is in use, try the command again for up to SECONDS\n"
    "                  before giving up with status 3 (default 0: give up at once)\n"
    "  --help          this text; 'zindle COMMAND --help' tells about one command\n"
    "  --version       the program's version and the plugin's\n"
    "  --              what follows is no option (a grep PATTERN that starts with '-')\n"
    "\n"
    "exit status: 0 done, 1 failed, 2 wrong arguments, 3 the MD file is in use by another\n"
    "program, or was changed by one while it was read (nothing done: try again); grep and\n"
    "diff: 0 found or same, 1 none or different.\n";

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

std::vector<std::string> Words(const char* list) {
    std::vector<std::string> words;
    std::istringstream in(list);
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// A command's own option: "-il" is "-i" and "-l" where those are single letters it takes.
void TakeFlag(const Command& command, const std::string& a, std::set<std::string>& flags) {
    auto accepted = Words(command.flags);
    auto takes = [&](const std::string& f) { return std::find(accepted.begin(), accepted.end(), f) != accepted.end(); };
    if (takes(a)) {
        flags.insert(a);
        return;
    }
    bool letters = a.size() > 2 && a[1] != '-';
    for (size_t i = 1; letters && i < a.size(); ++i) letters = takes(std::string("-") + a[i]);
    if (!letters) throw Failure(std::string(command.name) + ": unknown option " + a, kStatusUsage);
    for (size_t i = 1; i < a.size(); ++i) flags.insert(std::string("-") + a[i]);
}

int Run(const Args& all) {
    HostOptions options;
    bool help = false, version = false, noMoreOptions = false;
    std::string pluginDir;
    const Command* command = nullptr;
    Args args;
    for (size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        auto value = [&](const char* option) {
            if (i + 1 >= all.size()) throw Failure(std::string(option) + " needs a value", kStatusUsage);
            return all[++i];
        };
        if (noMoreOptions) {
            args.push_back(a);
        } else if (a == "--" && command && command->run != Config) {
            noMoreOptions = true;
        } else if (a == "--version") {
            version = true;
        } else if (a == "--plugin") {
            pluginDir = value("--plugin");
        } else if (a == "--root-key") {
            options.rootKey = value("--root-key");
        } else if (a == "--wait") {
            options.waitSeconds = WaitSeconds(value("--wait"));
        } else if (a == "--raw") {
            options.raw = true;
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (!command) {
            command = FindCommand(a);
            if (!command) throw Failure("unknown command " + a + " (zindle --help lists them)", kStatusUsage);
        } else if (command->run != Config && a.size() > 1 && a[0] == '-') {
            TakeFlag(*command, a, options.flags);
        } else {
            args.push_back(a);
        }
    }
    if (version && !command) {
        options.pluginDir = pluginDir.empty() ? DefaultPluginDir() : UserPath(pluginDir);
        return PrintVersion(options);
    }
    if (!command) {
        PrintOverview();
        return help ? 0 : 2;
    }
    if (help) {
        WriteOut(Usage(*command) + "\n" + command->summary + ".\n" + command->help + kOptions);
        return 0;
    }
    if (pluginDir.empty()) {
        options.pluginDir = DefaultPluginDir();
    } else {
        std::string why;
        if (!FileName(pluginDir, options.pluginDir, &why)) throw Failure(why, kStatusUsage);
        options.pluginDir = UserPath(pluginDir);
    }
    return RunWhileBusy(options, [&] { return command->run(options, args); });
}

}  // namespace

void ExpectArgs(const char* name, const Args& args, size_t least, size_t most) {
    if (args.size() >= least && args.size() <= most) return;
    const Command* c = FindCommand(name);
    throw Failure(std::string(name) + ": wrong arguments; " + (c ? Usage(*c).substr(0, Usage(*c).size() - 1) : ""),
                  kStatusUsage);
}

const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ls", "[--json] FILE [FOLDER]", "one line per item of a folder: <DIR> or the sizes, then the name",
         "\nFOLDER is a PATH; without it the top of the panel is listed. A text shows two sizes: its\n"
         "length as F4 writes it (Windows-1251, CR LF), then the bytes it takes in the MD file.\n"
         "--json writes one JSON object per line and item: {\"path\", \"kind\" (\"folder\" or \"text\"),\n"
         "\"size\", \"stored_size\"} (the sizes null for a folder).\n",
         Ls, "--json"},
        {"tree", "[--json] FILE [FOLDER]", "the whole tree (or a folder's), indented, with sizes",
         "\nThe columns and --json as for ls.\n", Tree, "--json"},
        {"cat", "[--lf] FILE PATH", "print a text, extracted as F4 extracts it",
         "\nThe text is written with its stored line ends, CR LF; --lf writes LF line ends instead,\n"
         "as Unix tools expect (a lone CR is left as it is).\n",
         Cat, "--lf"},
        {"put", "FILE PATH [SOURCE]", "store SOURCE (or standard input) as a text, as a save in the editor does",
         "\nSOURCE '-' is standard input. A character the MD file's code page (Windows-1251) cannot\n"
         "hold is an error, and nothing is written. Line ends are stored as CR LF (a lone LF\n"
         "becomes CR LF); --raw stores the bytes as given. The stored text is read back to check it.\n",
         Put},
        {"edit", "FILE PATH", "edit a text with $VISUAL or $EDITOR (default vi); store it if it changed",
         "\nUnder Wine run it through ./zindle, which starts Unix editors; a Windows editor can\n"
         "also be named in VISUAL or EDITOR. Line ends are stored as CR LF, as put stores them.\n",
         Edit},
        {"export", "[--force] [--prune] FILE DIR", "write every text to DIR/<folders>/<name>.txt",
         "\nCharacters a file name cannot hold become '_'; names that end up alike get '~2', '~3'.\n"
         "The files are in the terminal's encoding with CR LF line ends (--raw: the stored bytes).\n"
         "DIR keeps a manifest, .zindle-manifest, of the files the export wrote and a digest of\n"
         "each. A file that still holds what was written is replaced by its text's new version; one\n"
         "that holds its text already (line ends aside, as import counts them) is left as it is;\n"
         "one changed since it was written (or never written by an export) is kept and named, the\n"
         "others are written, and the status is 1; --force replaces those too. The count of files\n"
         "written, unchanged and refused is printed. A file or folder in the way stops the export\n"
         "before anything is written. A text that cannot be read is named, the others are\n"
         "exported, and the status is 1. Files of DIR for texts the MD file no longer holds are\n"
         "named and kept; --prune removes them, and the folders they leave empty. Each file is\n"
         "written beside it and renamed into place, whole; an export cut short (no room on the\n"
         "volume) marks the files it did not write unfinished, and the next one replaces them.\n",
         Export, "--force --prune"},
        {"import", "[--dry-run] FILE DIR", "store back each file of DIR that differs from its text, and say which",
         "\nThe files are those export writes. All of them are checked before anything is stored:\n"
         "one that cannot be stored stops the import. Other files in DIR are named and left alone,\n"
         "and so are texts without a file (named as notes); when no file names a text, nothing is\n"
         "stored and the status is 1. Line ends are stored as CR LF. --dry-run says what would be\n"
         "stored and stores nothing. A file the manifest marks unfinished (an export was cut short\n"
         "before it wrote it) stops the import: export again.\n",
         Import, "--dry-run"},
        {"grep", "[-i] [-l] [-n] PATTERN FILE [PATH]", "search the texts (or those under PATH) for a pattern",
         "\nPATTERN is an extended regular expression (as grep -E), matched against each line of\n"
         "each text in UTF-8, with GNU grep's escapes: \\w \\W word characters (letters, Cyrillic\n"
         "too, digits, '_'), \\s \\S, \\b \\B, \\< \\> a word's start and end; \\t is a tab.\n"
         "Prints 'path:line' for each line that matches; -n 'path:number:line',\n"
         "-l only the paths of the texts that match, -i ignores case. Exit status 0 when a line\n"
         "matched, 1 when none did, 2 on an error (3 when the MD file is in use).\n",
         Grep, "-i -l -n"},
        {"diff", "[--stat|--name-status] FILE DIR|FILE2 [PATH]",
         "a unified diff of the texts of FILE against an export folder DIR or an MD file FILE2",
         "\nWith a folder DIR it shows what import would store: each text against its file in DIR,\n"
         "line ends as import stores them. Texts without a file and files that are no text are named.\n"
         "With a second MD file FILE2 it compares the texts of both (or those under PATH), matched by\n"
         "path: '--- a/PATH' and '+++ b/PATH', a text only in one file added or removed whole.\n"
         "--stat gives a line per changed text with its counts of added and removed lines,\n"
         "--name-status 'M', 'A' or 'D', a tab and the path. Exit status 0 when nothing differs,\n"
         "1 when something does, 2 on an error (3 when a file is in use).\n",
         Diff, "--stat --name-status"},
        {"textconv", "FILE", "every text of FILE in panel order, each under '=== PATH ===', for git",
         "\nThe texts in UTF-8 with LF line ends, a line end added after a text that has none, and\n"
         "nothing else on standard output: for git's diff.<driver>.textconv (see the README).\n"
         "When a text or folder cannot be read nothing is written and the status is 1.\n",
         Textconv},
        {"config", "[--enable|--disable] [--name-by WHICH]",
         "show the plugin's settings, or change them as its settings dialog does",
         "\nWHICH is identifier, comment or synonym: the name an object's folder shows.\n"
         "The settings are shown as the plugin's settings dialog shows them. With options both\n"
         "settings are stored, as the dialog stores them when it is confirmed, and read back as the\n"
         "plugin reads them. Options that contradict each other (--enable --disable) are an error;\n"
         "nothing is changed.\n",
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
        // What runs stopped part way left in the temporary folder goes first.
        zhost::RemoveLeftovers();
        return zhost::Run(zhost::Arguments());
    } catch (const zhost::Failure& f) {
        zhost::WriteErr(std::string("zindle: ") + f.what() + "\n");
        return f.status;
    } catch (const std::exception& e) {
        zhost::WriteErr(std::string("zindle: ") + e.what() + "\n");
        return 1;
    }
}
