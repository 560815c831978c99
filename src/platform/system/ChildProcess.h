#pragma once
// A child program run without a shell: its arguments go to it exactly as given, input is fed to
// its standard input and its standard output (on request with its standard error) is collected,
// all without ever blocking the caller.
// The frame loop calls pump() once a frame; a child that hangs is killed at its deadline.

#include <sys/types.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skerryvale::platform {

struct ProcessRequest {
    // arguments[0] names the program: a path when it holds a '/', else a name found in searchPath.
    std::vector<std::string> arguments;
    std::string input;                  // written to standard input, which is then closed
    bool captureOutput = true;          // else standard output goes to /dev/null
    bool captureErrors = false;         // standard error joins the collected output (else
                                        // /dev/null); needs captureOutput
    std::size_t outputLimit = 1 << 20;  // bytes of output kept; the rest is read and dropped
    double timeoutSeconds = 0;          // 0: no deadline
    std::string searchPath;             // the PATH to search; empty: the process's own PATH
};

struct ProcessOutcome {
    enum class Kind {
        running,
        exited,        // exitCode holds its status
        signalled,     // killed by signal `signal`
        timedOut,      // killed at its deadline
        notFound,      // no such program
        failedToStart  // found but could not be started
    };
    Kind kind = Kind::running;
    int exitCode = -1;
    int signal = 0;
    std::string output;

    bool succeeded() const { return kind == Kind::exited && exitCode == 0; }
};

// The full path of an executable program named `name` in the colon-separated `searchPath`.
std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath);

// The process's own PATH, or the usual system folders without one.
std::string processSearchPath();

class ChildProcess {
public:
    // Starts the program. A program that cannot be started gives a finished process at once.
    explicit ChildProcess(ProcessRequest request);
    ~ChildProcess();  // a child still running is killed and reaped
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Moves input and output along and notices the end; never blocks. Returns finished().
    bool pump();
    bool finished() const { return outcome_.kind != ProcessOutcome::Kind::running; }
    const ProcessOutcome& outcome() const { return outcome_; }

    // Kills the child (and anything it started) at once.
    void kill();

private:
    void finish(ProcessOutcome::Kind kind, int code, int signal);
    void closeInput();
    void closeOutput();
    void drainOutput();

    ProcessRequest request_;
    ProcessOutcome outcome_;
    pid_t pid_ = -1;
    int inputFd_ = -1;
    int outputFd_ = -1;
    std::size_t written_ = 0;
    double deadline_ = 0;
};

}  // namespace skerryvale::platform
