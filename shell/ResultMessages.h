// What the core's results say to the user: each core::Result as the host's warning, its texts
// from the language files. The operations decide by the result and show it through here.
#pragma once

#include "core/Result.h"
#include "shell/MessageIds.h"

// Where the result came from, where one result reads two ways: Damaged of the file's structure
// is a damaged MD file, of one text's data (it does not inflate) the unzip failure it was told as;
// Changed of a read is another program's write meanwhile (the file in use), of a save the file
// replaced or deleted since the text was extracted; and a save that failed for a reason without
// a box of its own (the text gone from the file, a stream that did not read) was not saved.
enum class ResultOf { File, Text, Save };

struct ResultMessage {
    MessageId title;
    MessageId line;  // kMessageCount for Ok: nothing to say
};
ResultMessage MessageOf(core::Result result, ResultOf of = ResultOf::File);

// The warning of MessageOf; nothing for Ok.
void WarnOf(core::Result result, ResultOf of = ResultOf::File);
