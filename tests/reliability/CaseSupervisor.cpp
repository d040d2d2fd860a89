/*
 * Spreads numbered cases over worker processes and keeps one outcome for each index. Slots, one
 * thread apiece, take chunks of the index range under a mutex and start workers over what is left
 * of a chunk until it is used up. A worker reports through a log file that stands as its standard
 * output, and its slot reads the new lines while it waits for the process. From the last lines
 * read the slot knows which case to charge when the worker ends or must be stopped, and where the
 * next worker starts.
 */
#include "tests/reliability/CaseSupervisor.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <windows.h>

#include "common/Win32Handles.h"
#include "host/Files.h"

namespace reliability {

namespace {

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// New complete lines of a file that another process is writing.
class LineTail {
public:
    // The file is opened anew for each read, so only the path, the offset reached and an
    // unfinished line are kept between calls.
    explicit LineTail(std::string path) : path_(std::move(path)) {}
    std::vector<std::string> Next() {
        std::vector<std::string> lines;
        // Sharing for write is needed here: the worker still has the log open for writing, and
        // without it this open would fail.
        FileHandle f(CreateFileA(path_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr));
        if (!f.Valid()) return lines;
        LONG high = 0;
        SetFilePointer(f.Get(), static_cast<LONG>(offset_), &high, FILE_BEGIN);
        char buf[8192];
        DWORD got = 0;
        while (ReadFile(f.Get(), buf, sizeof buf, &got, nullptr) && got > 0) {
            offset_ += got;
            // A read can end in the middle of a line. "E 12 0" stays here until the rest and its
            // newline come, so a half-written index or count is never parsed.
            partial_.append(buf, got);
        }
        f.Close();
        size_t nl;
        while ((nl = partial_.find('\n')) != std::string::npos) {
            std::string line = partial_.substr(0, nl);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            partial_.erase(0, nl + 1);
        }
        return lines;
    }

private:
    std::string path_;
    size_t offset_ = 0;
    std::string partial_;
};

class Supervisor {
public:
    // The plan is kept by reference and must outlive the supervisor. The outcomes start as NotRun,
    // so a case no slot reached shows as such.
    explicit Supervisor(const SupervisorPlan& plan) : plan_(plan), outcomes_(plan.cases) {}

    std::vector<CaseOutcome> Run() {
        std::vector<std::thread> threads;
        const unsigned n = plan_.workers ? plan_.workers : 1;
        for (unsigned w = 0; w < n; ++w) threads.emplace_back([this, w] { Slot(w); });
        // After the joins no slot is left to write, so the outcomes are read without the lock.
        for (auto& t : threads) t.join();
        return outcomes_;
    }

private:
    // Hands out the next free range, the last one cut to fit: 100 cases in chunks of 40 give
    // [0,40), [40,80) and [80,100). The chunk must be above zero, or the range would be empty and
    // next_ would stand still.
    bool TakeChunk(size_t& first, size_t& end) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (next_ >= plan_.cases) return false;
        first = next_;
        end = std::min(plan_.cases, next_ + plan_.chunk);
        next_ = end;
        return true;
    }
    void Set(size_t i, CaseOutcome::Kind kind, std::string detail, int texts = 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        // The index can come from a worker's log, so one outside the plan is dropped.
        if (i < outcomes_.size()) outcomes_[i] = {kind, std::move(detail), texts};
    }

    // A slot has its own sandbox and log name, and runs one worker at a time, so two live workers
    // do not share either.
    void Slot(unsigned w) {
        const std::string sandbox = host::JoinPath(plan_.sandboxRoot, "w" + std::to_string(w));
        const std::string log = host::JoinPath(plan_.sandboxRoot, "w" + std::to_string(w) + ".log");
        size_t first, end;
        while (TakeChunk(first, end)) {
            while (first < end) first = RunWorker(sandbox, log, first, end);
        }
    }

    // Runs a worker over [first, end); returns where the next worker must start.
    size_t RunWorker(const std::string& sandbox, const std::string& log, size_t first, size_t end) {
        // The next worker starts without what the last one left, which matters after a crash or a
        // stop in mid-case.
        host::RemoveTree(sandbox);
        // TRUE makes the handle inheritable; the child could not write to the log through its
        // standard handles otherwise.
        SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
        FileHandle out(CreateFileA(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   &sa, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!out.Valid()) {
            Set(first, CaseOutcome::Problem, "cannot make the worker's log");
            // Charging one case and stepping past it keeps the slot moving even when no worker can
            // be started.
            return first + 1;
        }
        std::string cmd = Quoted(plan_.program);
        for (const auto& a : plan_.arguments) cmd += " " + Quoted(a);
        // The worker is told a first index and a count, not an end: what is left of [40,80) after
        // case 52 goes out as "53 27".
        cmd += " " + std::to_string(first) + " " + std::to_string(end - first) + " " + Quoted(sandbox);
        STARTUPINFOA si{};
        si.cb = sizeof si;
        si.dwFlags = STARTF_USESTDHANDLES;
        si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        si.hStdOutput = out.Get();
        si.hStdError = out.Get();
        PROCESS_INFORMATION pi{};
        // CreateProcessA wants a writable, zero-ended command line, so the string is copied into a
        // buffer.
        std::vector<char> line(cmd.begin(), cmd.end());
        line.push_back('\0');
        const BOOL started = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
        // The worker has inherited its own copy of the log.
        out.Close();
        if (!started) {
            Set(first, CaseOutcome::Problem, "cannot start the worker");
            return first + 1;
        }
        const ProcessHandles worker(pi);
        LineTail tail(log);
        long long current = -1;
        // The case after the last one finished. It differs from current, which is the case now
        // running, or -1 between cases.
        size_t resume = first;
        auto since = std::chrono::steady_clock::now();
        std::string crashCode;
        auto take = [&] {
            for (const auto& l : tail.Next()) {
                if (l.size() > 2 && l[0] == 'B' && l[1] == ' ') {
                    current = std::atoll(l.c_str() + 2);
                    // The time limit is for one case, so the clock starts again at each "B" line.
                    since = std::chrono::steady_clock::now();
                } else if (l.size() > 2 && l[0] == 'E' && l[1] == ' ') {
                    char* rest = nullptr;
                    const long long i = std::strtoll(l.c_str() + 2, &rest, 10);
                    // Each strtol goes on where the one before stopped. "E 12 0 5 -" gives index
                    // 12, unchanged, 5 texts and the problems "-", which stands for none and makes
                    // the case Ok.
                    const bool changed = rest && std::strtol(rest, &rest, 10) == 1;
                    const int texts = rest ? static_cast<int>(std::strtol(rest, &rest, 10)) : 0;
                    std::string problems = rest ? rest : "";
                    while (!problems.empty() && problems[0] == ' ') problems.erase(0, 1);
                    // A changed file outranks the listed problems, which are still kept as the
                    // detail.
                    if (changed) {
                        Set(static_cast<size_t>(i), CaseOutcome::Changed, problems, texts);
                    } else if (problems != "-") {
                        Set(static_cast<size_t>(i), CaseOutcome::Problem, problems, texts);
                    } else {
                        Set(static_cast<size_t>(i), CaseOutcome::Ok, "", texts);
                    }
                    resume = static_cast<size_t>(i) + 1;
                    current = -1;
                } else if (l.size() > 2 && l[0] == 'X') {
                    crashCode = l.substr(2);
                }
            }
        };
        while (true) {
            const DWORD w = WaitForSingleObject(worker.Process(), 100);
            // Reading comes after the wait and before the test for the end, so the last lines of a
            // worker that has just ended still count.
            take();
            if (w == WAIT_OBJECT_0) break;
            const auto busy = std::chrono::steady_clock::now() - since;
            if (current >= 0 && busy > std::chrono::seconds(plan_.limitSeconds)) {
                TerminateProcess(worker.Process(), 4);
                // TerminateProcess only asks for the end. The wait gives the process time to be
                // gone before the next worker's sandbox is cleared.
                WaitForSingleObject(worker.Process(), 10000);
                Set(static_cast<size_t>(current), CaseOutcome::Hang,
                    "no end after " + std::to_string(plan_.limitSeconds) + " s");
                return static_cast<size_t>(current) + 1;
            }
        }
        DWORD code = 0;
        GetExitCodeProcess(worker.Process(), &code);
        // A "B" without its "E" means the worker died inside that case, whatever its exit code.
        // Dying in case 53 of [40,80) keeps the outcomes of 40 to 52 and resumes at 54.
        if (current >= 0) {
            Set(static_cast<size_t>(current), CaseOutcome::Crash,
                "worker ended with " + std::to_string(code) + (crashCode.empty() ? "" : ", exception " + crashCode));
            return static_cast<size_t>(current) + 1;
        }
        if (resume < end) {
            // Ended outside any case: the cases it did not reach are not lost, but the one it
            // would have run next is charged, so that the run always moves on.
            Set(resume, CaseOutcome::Crash, "worker ended before the case, code " + std::to_string(code));
            return resume + 1;
        }
        return end;
    }

    const SupervisorPlan& plan_;
    std::vector<CaseOutcome> outcomes_;
    std::mutex mutex_;
    size_t next_ = 0;
};

}  // namespace

std::vector<CaseOutcome> RunCases(const SupervisorPlan& plan) {
    // The logs lie directly in this folder, so it must be there before the first slot starts. One
    // that already exists does no harm.
    CreateDirectoryA(plan.sandboxRoot.c_str(), nullptr);
    return Supervisor(plan).Run();
}

unsigned WorkersForSuite() {
    // Wine counts every processor of the machine, whatever the process may run on: a run
    // confined to fewer says so here.
    char given[16];
    const DWORD n0 = GetEnvironmentVariableA("ZINDLE_SUITE_WORKERS", given, sizeof given);
    // The call returns 0 for an unset variable and the size needed for a value that does not fit,
    // so both bounds are tested before the buffer is read. Text that is no positive number falls
    // through to the processor count.
    if (n0 > 0 && n0 < sizeof given && std::atoi(given) > 0) return static_cast<unsigned>(std::atoi(given));
    SYSTEM_INFO si;
    GetSystemInfo(&si);
    // Rounded down: 5 processors give 2 workers, and a single one gives 0, which the next line
    // raises to 1.
    const unsigned n = si.dwNumberOfProcessors / 2;
    return n ? n : 1;
}

void WriteFigures(const std::string& suite, const std::string& part, const std::vector<long long>& numbers) {
    const std::string dir = ZINDLE_FIGURES_DIR;
    CreateDirectoryA(dir.c_str(), nullptr);
    std::string line = suite;
    for (long long n : numbers) line += " " + std::to_string(n);
    line += "\n";
    // The part is in the file name, so the parts of one suite do not write over each other's
    // figures.
    host::WriteWholeFile(host::JoinPath(dir, suite + "-" + part + ".txt"), line);
}

}  // namespace reliability
