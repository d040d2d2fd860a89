#include "shell/ResultMessages.h"

#include "shell/HostServices.h"

ResultMessage MessageOf(core::Result result, ResultOf of) {
    using core::Result;
    const ResultMessage notSaved{kMsgPluginName, kMsgNotSaved};
    switch (result) {
        case Result::Ok:
            return {kMsgPluginName, kMessageCount};
        case Result::InUse:
            return {kMsgMdFileTitle, kMsgInUseByProgram};
        case Result::Changed:
            return of == ResultOf::Save ? ResultMessage{kMsgPluginName, kMsgReplaced}
                                        : ResultMessage{kMsgMdFileTitle, kMsgInUseByProgram};
        case Result::Damaged:
            return of == ResultOf::Text ? ResultMessage{kMsgPluginName, kMsgUnzipFailed}
                                        : ResultMessage{kMsgMdFileTitle, kMsgMdFileDamaged};
        case Result::Unreadable:
            return of == ResultOf::Save ? notSaved : ResultMessage{kMsgMdFileTitle, kMsgMdFileUnreadable};
        case Result::ReadOnlyFile:
            return {kMsgPluginName, kMsgMdFileReadOnly};
        case Result::ReadOnlyText:
            return {kMsgPluginName, kMsgReadOnlyText};
        case Result::NoRoom:
            return {kMsgPluginName, kMsgNoRoom};
        case Result::NotStored:
            return notSaved;
        case Result::TextChanged:
            return {kMsgPluginName, kMsgChangedMeanwhile};
        case Result::CannotOpen:
            break;
        case Result::NoFile:
        case Result::SwitchedOff:
        case Result::NameNotTaken:
        case Result::Empty:
        case Result::NotCompound:
        case Result::NoMetadata:
        case Result::NotListed:
            if (of == ResultOf::Save) return notSaved;
            break;
    }
    return {kMsgMdFileTitle, kMsgCannotOpenMdFile};
}

void WarnOf(core::Result result, ResultOf of) {
    const ResultMessage message = MessageOf(result, of);
    if (message.line != kMessageCount) ShowWarning(message.title, message.line);
}
