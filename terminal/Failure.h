// How a command of zindle-host ends when it cannot go on: its exit status and one-line reason.
#pragma once

#include <stdexcept>
#include <string>

namespace zhost {

// Exit statuses that scripts tell apart.
constexpr int kStatusFailed = 1;
constexpr int kStatusUsage = 2;
constexpr int kStatusInUse = 3;  // the MD file is held by another program: try again later

// A command that cannot go on: its one-line reason and the exit status.
struct Failure : std::runtime_error {
    explicit Failure(const std::string& reason, int status = kStatusFailed, bool mayRetry = true)
        : std::runtime_error(reason), status(status), mayRetry(mayRetry) {}
    int status;
    bool mayRetry;  // a busy failure (status 3) after which running the command again is safe
    bool writerMet = false;  // see WriterMet
};

// A store into a text that Zindle keeps read-only (a layout, the metadata text).
struct ReadOnlyText : Failure {
    explicit ReadOnlyText(const std::string& path)
        : Failure(path + " is read-only in Zindle (layouts and the metadata text): nothing stored") {}
};

// A store that met another writer: the MD file was replaced, or the text changed in it, between
// the text's read and its save. Nothing was stored; a store that replaces the text whole from
// the user's own bytes takes the new version and stores again (RunWhileBusy).
struct WriterMet : Failure {
    explicit WriterMet(const std::string& shown)
        : Failure(shown + " is in use by another program (or another zindle), which stored into it meanwhile; "
                          "nothing stored, try again",
                  kStatusInUse) {
        writerMet = true;
    }
};

}  // namespace zhost
