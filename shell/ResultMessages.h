// What the core's results say to the user: each core::Result as the host's warning, its texts
// from the language files. The operations decide by the result and show it through here.
#pragma once

#include "core/Result.h"
#include "shell/MessageIds.h"

// Where the result came from, where one result reads two ways: Damaged of the file's structure
// is a damaged MD file, of one text's data (it does not inflate) the unzip failure it was told as.
enum class ResultOf { File, Text };

struct ResultMessage {
    MessageId title;
    MessageId line;  // kMessageCount for Ok: nothing to say
};
ResultMessage MessageOf(core::Result result, ResultOf of = ResultOf::File);

// The warning of MessageOf; nothing for Ok.
void WarnOf(core::Result result, ResultOf of = ResultOf::File);
