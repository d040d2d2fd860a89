// export's files written by a few threads at once, as if one after another: each file's bytes
// go to its temporary file (ExportWrite.h) on any thread, and the temporary files are renamed
// into place in the order the files were given, up to the first that failed. What follows a
// failure is removed unrenamed, so the files in place are always the first ones, as a write
// one after another leaves them; the waits of the system's calls and of the flushes overlap.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zhost {

class ExportWriters {
public:
    explicit ExportWriters(unsigned threads);
    ~ExportWriters();
    ExportWriters(const ExportWriters&) = delete;
    ExportWriters& operator=(const ExportWriters&) = delete;

    // The file's bytes, as the next file; waits while as many are under way as there are threads.
    // False, and nothing taken, once a file before it has failed.
    bool Add(const std::string& oemPath, std::string bytes);

    struct Outcome {
        size_t written = 0;             // the first ones, in place
        unsigned long error = 0;        // of the first that failed; 0 when none did
        size_t failedAt = 0;            // its place, when one failed
    };
    // Waits for every file given; no more can be added.
    Outcome Finish();

private:
    struct Job {
        size_t at;
        std::string path, bytes;
    };
    void Work();

    std::mutex lock_;
    std::condition_variable changed_;
    std::deque<Job> jobs_;
    std::vector<std::thread> threads_;
    size_t given_ = 0;  // files taken
    size_t turn_ = 0;   // the next to be put in place
    bool closing_ = false;
    bool finished_ = false;
    Outcome outcome_;
};

}  // namespace zhost
