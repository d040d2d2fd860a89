// Runs a range of numbered cases in worker processes, several at once, under a watchdog: a
// case that does not end within its limit is a hang (its worker is stopped), a worker that
// ends inside a case is a crash; either way the next worker goes on after that case.
// The worker prints "B <index>" before a case and "E <index> <changed> <texts> <problems>" after it.
#pragma once

#include <string>
#include <vector>

namespace reliability {

struct CaseOutcome {
    enum Kind { NotRun, Ok, Changed, Problem, Crash, Hang } kind = NotRun;
    std::string detail;  // the worker's problems, or how it ended
    int texts = 0;       // texts the case extracted
};

struct SupervisorPlan {
    std::string program;                 // the worker
    std::vector<std::string> arguments;  // before FIRST COUNT SANDBOX
    size_t cases = 0;
    size_t chunk = 40;
    unsigned workers = 1;
    // A case walks every folder and extracts every text (up to 600 steps, each reopening the
    // file): with the layouts and the metadata text that is twice the texts it was, and under the
    // whole suite's load a sound case has taken over 10 s. A real hang still never ends.
    unsigned limitSeconds = 30;
    std::string sandboxRoot;  // each worker gets a folder below it
};

std::vector<CaseOutcome> RunCases(const SupervisorPlan& plan);

// Workers for one suite: half the processors (the other suites run beside it), at least one;
// ZINDLE_SUITE_WORKERS, when set, instead.
unsigned WorkersForSuite();

// Appends "<suite> <numbers...>" to the figures file of this suite and part, for the test
// command's summary.
void WriteFigures(const std::string& suite, const std::string& part, const std::vector<long long>& numbers);

}  // namespace reliability
