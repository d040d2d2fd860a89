// Constants of the host's current (UTF-16) plugin interface. Its flag words are 64 bits wide
// on both bitnesses; its enumerations are plain ints.
#pragma once

#include <cstdint>

namespace unicode {

// The interface version a plugin states it was built for, and the least host it takes.
constexpr uint32_t kInterfaceMajor = 3;
constexpr uint32_t kInterfaceMinor = 0;
constexpr uint32_t kInterfaceRevision = 0;
constexpr uint32_t kInterfaceBuild = 6564;

// Stages of a version.
constexpr int VS_RELEASE = 0;
constexpr int VS_PRIVATE = 5;

// Where OpenW was called from (OpenInfo::OpenFrom).
constexpr int OPEN_LEFTDISKMENU = 0;
constexpr int OPEN_PLUGINSMENU = 1;
constexpr int OPEN_FINDLIST = 2;
constexpr int OPEN_SHORTCUT = 3;
constexpr int OPEN_COMMANDLINE = 4;
constexpr int OPEN_EDITOR = 5;
constexpr int OPEN_VIEWER = 6;
constexpr int OPEN_FILEPANEL = 7;
constexpr int OPEN_DIALOG = 8;
constexpr int OPEN_ANALYSE = 9;  // Data is an OpenAnalyseInfo*: the file AnalyseW took
constexpr int OPEN_RIGHTDISKMENU = 10;
constexpr int OPEN_FROMMACRO = 11;

// PluginInfo flags.
constexpr uint64_t PF_PRELOAD = 1;
constexpr uint64_t PF_DISABLEPANELS = 2;
constexpr uint64_t PF_EDITOR = 4;
constexpr uint64_t PF_VIEWER = 8;

// Operation modes (GetFindData, SetDirectory, GetFiles, PutFiles, AnalyseW).
constexpr uint64_t OPM_SILENT = 1;
constexpr uint64_t OPM_FIND = 2;
constexpr uint64_t OPM_VIEW = 4;
constexpr uint64_t OPM_EDIT = 8;
constexpr uint64_t OPM_TOPLEVEL = 0x10;
constexpr uint64_t OPM_DESCR = 0x20;
constexpr uint64_t OPM_QUICKVIEW = 0x40;
constexpr uint64_t OPM_PGDN = 0x80;
constexpr uint64_t OPM_COMMANDS = 0x100;

// OpenPanelInfo flags.
constexpr uint64_t OPIF_DISABLEFILTER = 1;
constexpr uint64_t OPIF_DISABLESORTGROUPS = 2;
constexpr uint64_t OPIF_DISABLEHIGHLIGHTING = 4;
constexpr uint64_t OPIF_ADDDOTS = 8;
constexpr uint64_t OPIF_RAWSELECTION = 0x10;
constexpr uint64_t OPIF_REALNAMES = 0x20;
constexpr uint64_t OPIF_SHOWNAMESONLY = 0x40;
constexpr uint64_t OPIF_SHOWPRESERVECASE = 0x100;
constexpr uint64_t OPIF_EXTERNALGET = 0x800;
constexpr uint64_t OPIF_EXTERNALPUT = 0x1000;
constexpr uint64_t OPIF_USEATTRHIGHLIGHTING = 0x8000;
constexpr uint64_t OPIF_SHORTCUT = 0x40000;

// InfoPanelLine flags.
constexpr uint64_t IPLFLAGS_SEPARATOR = 1;

// PanelMode flags.
constexpr uint64_t PMFLAGS_FULLSCREEN = 1;
constexpr uint64_t PMFLAGS_DETAILEDSTATUS = 2;
constexpr uint64_t PMFLAGS_ALIGNEXTENSIONS = 4;
constexpr uint64_t PMFLAGS_CASECONVERSION = 8;

// PluginPanelItem flags; the low word is the plugin's own.
constexpr uint64_t PPIF_SELECTED = 0x40000000;
constexpr uint64_t PPIF_PROCESSDESCR = 0x80000000;

// Message box flags; the button sets stand in bits 16 to 19.
constexpr uint64_t FMSG_WARNING = 1;
constexpr uint64_t FMSG_ERRORTYPE = 2;
constexpr uint64_t FMSG_KEEPBACKGROUND = 4;
constexpr uint64_t FMSG_LEFTALIGN = 8;
constexpr uint64_t FMSG_ALLINONE = 0x10;
constexpr uint64_t FMSG_MB_OK = 0x10000;
constexpr uint64_t FMSG_MB_OKCANCEL = 0x20000;
constexpr uint64_t FMSG_MB_ABORTRETRYIGNORE = 0x30000;
constexpr uint64_t FMSG_MB_YESNO = 0x40000;
constexpr uint64_t FMSG_MB_YESNOCANCEL = 0x50000;
constexpr uint64_t FMSG_MB_RETRYCANCEL = 0x60000;
constexpr uint64_t kMessageButtonsMask = 0xF0000;

// Dialog item types.
constexpr int DI_TEXT = 0;
constexpr int DI_VTEXT = 1;
constexpr int DI_SINGLEBOX = 2;
constexpr int DI_DOUBLEBOX = 3;
constexpr int DI_EDIT = 4;
constexpr int DI_PSWEDIT = 5;
constexpr int DI_FIXEDIT = 6;
constexpr int DI_BUTTON = 7;
constexpr int DI_CHECKBOX = 8;
constexpr int DI_RADIOBUTTON = 9;
constexpr int DI_COMBOBOX = 10;
constexpr int DI_LISTBOX = 11;

// Dialog item flags.
constexpr uint64_t DIF_BOXCOLOR = 0x200;
constexpr uint64_t DIF_GROUP = 0x400;
constexpr uint64_t DIF_LEFTTEXT = 0x800;
constexpr uint64_t DIF_CENTERGROUP = 0x4000;
constexpr uint64_t DIF_SEPARATOR = 0x10000;
constexpr uint64_t DIF_HISTORY = 0x40000;
constexpr uint64_t DIF_EDITPATH = 0x1000000;
constexpr uint64_t DIF_READONLY = 0x20000000;
constexpr uint64_t DIF_DISABLE = 0x80000000;
constexpr uint64_t DIF_DEFAULTBUTTON = 0x100000000ULL;
constexpr uint64_t DIF_FOCUS = 0x200000000ULL;

// Dialog flags.
constexpr uint64_t FDLG_WARNING = 1;

// Dialog messages a plugin sends to read a finished dialog.
constexpr intptr_t DM_CLOSE = 1;
constexpr intptr_t DM_GETCHECK = 25;
constexpr intptr_t DM_SETCHECK = 26;
constexpr intptr_t DM_GETCONSTTEXTPTR = 63;

// What the host tells a dialog's procedure.
constexpr intptr_t DN_INITDIALOG = 4108;
constexpr intptr_t DN_CLOSE = 4117;  // Param1 the item closing it (-1 Esc); FALSE keeps it open

// States of a check box or radio button.
constexpr intptr_t BSTATE_UNCHECKED = 0;
constexpr intptr_t BSTATE_CHECKED = 1;

// Menu item flags and menu flags.
constexpr uint64_t MIF_SELECTED = 0x10000;
constexpr uint64_t MIF_CHECKED = 0x20000;
constexpr uint64_t MIF_SEPARATOR = 0x40000;
constexpr uint64_t MIF_DISABLE = 0x80000;
constexpr uint64_t FMENU_WRAPMODE = 2;
constexpr uint64_t FMENU_AUTOHIGHLIGHT = 4;

// Panel commands (PanelControl).
constexpr int FCTL_CLOSEPANEL = 0;
constexpr int FCTL_GETPANELINFO = 1;
constexpr int FCTL_UPDATEPANEL = 2;
constexpr int FCTL_REDRAWPANEL = 3;
constexpr int FCTL_GETPANELITEM = 21;
constexpr int FCTL_GETSELECTEDPANELITEM = 22;
constexpr int FCTL_GETCURRENTPANELITEM = 23;
constexpr int FCTL_GETPANELDIRECTORY = 24;
// Panel handles PanelControl takes besides a plugin's own.
inline void* const PANEL_ACTIVE = reinterpret_cast<void*>(static_cast<intptr_t>(-1));
inline void* const PANEL_PASSIVE = reinterpret_cast<void*>(static_cast<intptr_t>(-2));

// PanelInfo flags.
constexpr uint64_t PFLAGS_PLUGIN = 0x800;
constexpr uint64_t PFLAGS_VISIBLE = 0x1000;
constexpr uint64_t PFLAGS_FOCUS = 0x2000;

// Host commands (AdvControl).
constexpr int ACTL_GETFARMANAGERVERSION = 0;
constexpr int ACTL_REDRAWALL = 19;
constexpr int ACTL_SYNCHRO = 20;
constexpr int ACTL_SETPROGRESSSTATE = 21;
constexpr int ACTL_SETPROGRESSVALUE = 22;

// The settings service (SettingsControl).
constexpr int SCTL_CREATE = 0;
constexpr int SCTL_FREE = 1;
constexpr int SCTL_SET = 2;
constexpr int SCTL_GET = 3;
constexpr int SCTL_ENUM = 4;
constexpr int SCTL_DELETE = 5;
constexpr int SCTL_CREATESUBKEY = 6;
constexpr int SCTL_OPENSUBKEY = 7;
constexpr int FST_UNKNOWN = 0;
constexpr int FST_SUBKEY = 1;
constexpr int FST_QWORD = 2;
constexpr int FST_STRING = 3;
constexpr int FST_DATA = 4;
constexpr size_t FSSF_ROOT = 0;
// Where SCTL_CREATE keeps a plugin's settings (its Param1).
constexpr intptr_t PSL_ROAMING = 0;
constexpr intptr_t PSL_LOCAL = 1;

// Viewer and editor flags, and what Editor answers.
constexpr uint64_t VF_NONMODAL = 1;
constexpr uint64_t VF_DELETEONCLOSE = 2;
constexpr uint64_t VF_ENABLE_F6 = 4;
constexpr uint64_t VF_DISABLEHISTORY = 8;
constexpr uint64_t VF_IMMEDIATERETURN = 0x100;
constexpr uint64_t VF_DELETEONLYFILEONCLOSE = 0x200;
constexpr uint64_t EF_NONMODAL = 1;
constexpr uint64_t EF_CREATENEW = 2;
constexpr uint64_t EF_ENABLE_F6 = 4;
constexpr uint64_t EF_DISABLEHISTORY = 8;
constexpr uint64_t EF_DELETEONCLOSE = 0x10;
constexpr uint64_t EF_IMMEDIATERETURN = 0x100;
constexpr uint64_t EF_DELETEONLYFILEONCLOSE = 0x200;
constexpr uint64_t EF_LOCKED = 0x400;
constexpr intptr_t EEC_OPEN_ERROR = 0;
constexpr intptr_t EEC_MODIFIED = 1;
constexpr intptr_t EEC_NOT_MODIFIED = 2;
constexpr intptr_t EEC_LOADING_INTERRUPTED = 3;

// Code pages the viewer and editor take besides the platform's own numbers.
constexpr uintptr_t CP_DEFAULT = static_cast<uintptr_t>(-1);
constexpr uintptr_t kCodePageUtf16 = 1200;

// Sort modes (OpenPanelInfo::StartSortMode).
constexpr int SM_DEFAULT = 0;
constexpr int SM_UNSORTED = 1;
constexpr int SM_NAME = 2;

// ProcessPanelInputW: a key event of the record, and the modifiers of its control state.
constexpr uint16_t kKeyEventType = 1;  // KEY_EVENT
constexpr uint32_t kRightAltPressed = 0x1;
constexpr uint32_t kLeftAltPressed = 0x2;
constexpr uint32_t kRightCtrlPressed = 0x4;
constexpr uint32_t kLeftCtrlPressed = 0x8;
constexpr uint32_t kShiftPressed = 0x10;

}  // namespace unicode
