#include "shell/ResultMessages.h"

#include "shell/HostServices.h"

ResultMessage MessageOf(core::Result result, ResultOf of) {
    using core::Result;
    switch (result) {
        case Result::Ok:
            return {kMsgPluginName, kMessageCount};
        case Result::InUse:
        case Result::Changed:  // another program wrote it while it was read
            return {kMsgMdFileTitle, kMsgInUseByProgram};
        case Result::Damaged:
            return of == ResultOf::Text ? ResultMessage{kMsgPluginName, kMsgUnzipFailed}
                                        : ResultMessage{kMsgMdFileTitle, kMsgMdFileDamaged};
        case Result::Unreadable:
            return {kMsgMdFileTitle, kMsgMdFileUnreadable};
        case Result::ReadOnlyFile:
            return {kMsgPluginName, kMsgMdFileReadOnly};
        case Result::ReadOnlyText:
            return {kMsgPluginName, kMsgReadOnlyText};
        case Result::NoRoom:
            return {kMsgPluginName, kMsgNoRoom};
        case Result::NotStored:
            return {kMsgPluginName, kMsgNotSaved};
        case Result::NoFile:
        case Result::SwitchedOff:
        case Result::NameNotTaken:
        case Result::Empty:
        case Result::NotCompound:
        case Result::NoMetadata:
        case Result::NotListed:
        case Result::CannotOpen:
            break;
    }
    return {kMsgMdFileTitle, kMsgCannotOpenMdFile};
}

void WarnOf(core::Result result, ResultOf of) {
    const ResultMessage message = MessageOf(result, of);
    if (message.line != kMessageCount) ShowWarning(message.title, message.line);
}
