#include "terminal/ExportWriters.h"

#include <windows.h>

#include "terminal/ExportWrite.h"

namespace zhost {

ExportWriters::ExportWriters(unsigned threads) {
    for (unsigned i = 0; i < (threads ? threads : 1); ++i) threads_.emplace_back([this] { Work(); });
}

ExportWriters::~ExportWriters() { Finish(); }

bool ExportWriters::Add(const std::string& oemPath, std::string bytes) {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [&] { return outcome_.error || given_ - turn_ < threads_.size(); });
    if (outcome_.error || closing_) return false;
    jobs_.push_back({given_++, oemPath, std::move(bytes)});
    changed_.notify_all();
    return true;
}

void ExportWriters::Work() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> hold(lock_);
            changed_.wait(hold, [&] { return closing_ || !jobs_.empty(); });
            if (jobs_.empty()) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Not begun once one before it has failed.
        bool late = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            late = outcome_.error != 0;
        }
        unsigned long error = late ? 0 : WritePart(job.path, job.bytes);
        job.bytes = std::string();
        std::unique_lock<std::mutex> hold(lock_);
        changed_.wait(hold, [&] { return turn_ == job.at; });
        if (outcome_.error || late) {
            if (!late && !error) DeleteFileA(PartName(job.path).c_str());
        } else {
            if (!error) error = PutPartInPlace(job.path);
            if (error) {
                outcome_.error = error;
                outcome_.failedAt = job.at;
            } else {
                ++outcome_.written;
            }
        }
        ++turn_;
        changed_.notify_all();
    }
}

ExportWriters::Outcome ExportWriters::Finish() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (finished_) return outcome_;
        closing_ = true;
        changed_.notify_all();
    }
    for (std::thread& t : threads_) t.join();
    threads_.clear();
    std::lock_guard<std::mutex> hold(lock_);
    finished_ = true;
    return outcome_;
}

}  // namespace zhost
