// Constants of the host's ANSI plugin interface.
#pragma once

#include <cstdint>

constexpr int kHostPathChars = 260;  // the platform's path length, terminator included

// Message box flags.
constexpr unsigned int FMSG_WARNING = 1;

// Control commands.
constexpr int FCTL_GETPANELINFO = 1;

// ProcessKey: the key is a virtual key code, ControlState says which modifiers are held.
constexpr int kKeyEnter = 0x0D;  // VK_RETURN
constexpr int kKeyF6 = 0x75;     // VK_F6
constexpr unsigned int PKF_CONTROL = 1;
constexpr unsigned int PKF_ALT = 2;
constexpr unsigned int PKF_SHIFT = 4;
constexpr unsigned int PKF_PREPROCESS = 0x80000;  // asked before the host's own handling of the key

// OpenPluginInfo flags.
constexpr uint32_t OPIF_ADDDOTS = 8;

// Operation modes of GetFindData, GetFiles, PutFiles.
constexpr int OPM_SILENT = 1;
constexpr int OPM_FIND = 2;
constexpr int OPM_VIEW = 4;
constexpr int OPM_EDIT = 8;
constexpr int OPM_QUICKVIEW = 0x40;

// File attributes of panel items.
constexpr uint32_t kFolderAttribute = 16;   // FILE_ATTRIBUTE_DIRECTORY
constexpr uint32_t kFileAttribute = 128;    // FILE_ATTRIBUTE_NORMAL
constexpr uint32_t kReadOnlyAttribute = 1;  // FILE_ATTRIBUTE_READONLY, in place of the normal one

// Dialog item types.
constexpr int DI_TEXT = 0;
constexpr int DI_DOUBLEBOX = 3;
constexpr int DI_EDIT = 4;
constexpr int DI_BUTTON = 7;
constexpr int DI_CHECKBOX = 8;
constexpr int DI_RADIOBUTTON = 9;

// Dialog item flags.
constexpr uint32_t DIF_BOXCOLOR = 0x200;
constexpr uint32_t DIF_GROUP = 0x400;
constexpr uint32_t DIF_CENTERGROUP = 0x4000;
constexpr uint32_t DIF_SEPARATOR = 0x10000;

// The editor's answers (Editor service).
constexpr int EEC_OPEN_ERROR = 0;
constexpr int EEC_MODIFIED = 1;
constexpr int EEC_NOT_MODIFIED = 2;

// Menu flags: the cursor wraps from the last line to the first; hot keys are not highlighted.
constexpr unsigned int FMENU_WRAPMODE = 2;

// OpenPlugin's OpenFrom: the host's plugin menu (F11).
constexpr int OPEN_PLUGINSMENU = 1;

// Dialog item flags: an edit line with the host's history of that name.
constexpr uint32_t DIF_HISTORY = 0x40000;
constexpr uint32_t DIF_USELASTHISTORY = 0x200000;
