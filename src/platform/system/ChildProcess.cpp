/*
 * Starts a program with posix_spawn and moves its data along through non-blocking descriptors. The
 * constructor finds the program, wires its standard streams, spawns it and pumps once; each later
 * pump() sends input, drains output, asks whether the child ended and only then looks at the
 * deadline. The outcome's kind is the state everything turns on: while it is running, pid_ names a
 * child not yet reaped, and the paths that reap it all go through finish(). That keeps a signal
 * from reaching a process id the system has given to another process.
 */
#include "platform/system/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/system/SystemClocks.h"

extern char** environ;

namespace skerryvale::platform {
namespace {

bool isExecutableFile(const std::string& path) {
    struct stat info {};
    // The regular-file test matters because a folder can pass X_OK as well, where the bit means
    // search permission.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    // Resetting to -1 makes a second close harmless; the old number may by then belong to another
    // descriptor.
    fd = -1;
}

}  // namespace

std::optional<std::string> findProgram(std::string_view name, std::string_view searchPath) {
    if (name.empty()) return std::nullopt;
    if (name.find('/') != std::string_view::npos) {
        std::string path(name);
        if (isExecutableFile(path)) return path;
        return std::nullopt;
    }
    std::size_t start = 0;
    // For "/a:/b" the entries end at 2 and 5, and start then becomes 6, past the size of 5, which
    // ends the loop. An empty entry, by convention the current folder, is passed over.
    while (start <= searchPath.size()) {
        std::size_t end = searchPath.find(':', start);
        if (end == std::string_view::npos) end = searchPath.size();
        std::string folder(searchPath.substr(start, end - start));
        start = end + 1;
        if (folder.empty() || folder.front() != '/') continue;  // relative entries are unsafe
        std::string path = folder + "/" + std::string(name);
        if (isExecutableFile(path)) return path;
    }
    return std::nullopt;
}

std::string processSearchPath() {
    const char* path = std::getenv("PATH");
    return path != nullptr ? std::string(path) : std::string("/usr/local/bin:/usr/bin:/bin");
}

ChildProcess::ChildProcess(ProcessRequest request) : request_(std::move(request)) {
    if (request_.arguments.empty()) {
        finish(ProcessOutcome::Kind::notFound, -1, 0);
        return;
    }
    const std::string searchPath =
        request_.searchPath.empty() ? processSearchPath() : request_.searchPath;
    const auto program = findProgram(request_.arguments.front(), searchPath);
    if (!program) {
        finish(ProcessOutcome::Kind::notFound, -1, 0);
        return;
    }

    // Standard input is a socket so that writing to a child that stopped reading gives EPIPE
    // (send with MSG_NOSIGNAL) instead of a SIGPIPE that would end the game.
    int inputPair[2] = {-1, -1};
    int outputPipe[2] = {-1, -1};
    // Close-on-exec keeps these ends out of other programs started meanwhile; the copies dup2
    // makes for the child do not carry the flag.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, inputPair) != 0) {
        finish(ProcessOutcome::Kind::failedToStart, -1, 0);
        return;
    }
    if (request_.captureOutput && ::pipe2(outputPipe, O_CLOEXEC) != 0) {
        ::close(inputPair[0]);
        ::close(inputPair[1]);
        finish(ProcessOutcome::Kind::failedToStart, -1, 0);
        return;
    }
    // The child's side reads only; ours writes only.
    ::shutdown(inputPair[1], SHUT_WR);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, inputPair[1], STDIN_FILENO);
    if (request_.captureOutput) {
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (request_.captureOutput && request_.captureErrors) {
        posix_spawn_file_actions_adddup2(&actions, outputPipe[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    // File actions run in the order they were added, so this must stay last: the pipe ends have to
    // be duplicated onto 0, 1 and 2 before the originals are closed.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    // The child starts with default signal handling and nothing blocked, in a process group of
    // its own, so a deadline can end it together with anything it started.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    // Ignored signals stay ignored across exec unless reset. SIGKILL and SIGSTOP are left out
    // since their handling cannot be changed.
    sigfillset(&defaults);
    sigdelset(&defaults, SIGKILL);
    sigdelset(&defaults, SIGSTOP);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 means the child's own process id becomes its group id, which kill() relies on when
    // it signals -pid_.
    posix_spawnattr_setpgroup(&attributes, 0);
    // The mask, defaults and group set above take effect only with their flags named here.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF |
                                              POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_USEVFORK);

    std::vector<char*> argv;
    argv.reserve(request_.arguments.size() + 1);
    // The pointers lead into request_.arguments, so those strings must not change until the spawn
    // returns.
    for (std::string& argument : request_.arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int rc =
        ::posix_spawn(&pid, program->c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(inputPair[1]);
    // While our copy of the write end stays open, reading the pipe could never reach end of file.
    if (request_.captureOutput) ::close(outputPipe[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        ::close(inputPair[0]);
        if (request_.captureOutput) ::close(outputPipe[0]);
        finish(ProcessOutcome::Kind::failedToStart, -1, 0);
        return;
    }
    pid_ = pid;
    inputFd_ = inputPair[0];
    ::fcntl(inputFd_, F_SETFL, ::fcntl(inputFd_, F_GETFL) | O_NONBLOCK);
    if (request_.captureOutput) {
        outputFd_ = outputPipe[0];
        ::fcntl(outputFd_, F_SETFL, ::fcntl(outputFd_, F_GETFL) | O_NONBLOCK);
    }
    if (request_.timeoutSeconds > 0) deadline_ = monotonicSeconds() + request_.timeoutSeconds;
    // The first pump sends what fits at once, and with empty input closes the child's standard
    // input straight away.
    pump();
}

ChildProcess::~ChildProcess() {
    if (!finished()) kill();
    closeInput();
    closeOutput();
}

void ChildProcess::closeInput() {
    closeFd(inputFd_);
}
void ChildProcess::closeOutput() {
    closeFd(outputFd_);
}

void ChildProcess::drainOutput() {
    char buffer[16384];
    while (outputFd_ >= 0) {
        const ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            const std::size_t room = request_.outputLimit > outcome_.output.size()
                                         ? request_.outputLimit - outcome_.output.size()
                                         : 0;
            // With a limit of 100 and 90 bytes kept, a read of 30 adds 10 and drops 20. Reading
            // goes on past the limit so that the child does not stall on a full pipe.
            outcome_.output.append(buffer, std::min(room, static_cast<std::size_t>(n)));
            continue;
        }
        if (n == 0) {
            closeOutput();
        } else if (errno == EINTR) {
            continue;
        } else if (errno != EAGAIN && errno != EWOULDBLOCK) {
            closeOutput();
        }
        return;
    }
}

bool ChildProcess::pump() {
    if (finished()) return true;

    // A full socket buffer ends the loop with `written_` marking where the next pump resumes.
    while (inputFd_ >= 0 && written_ < request_.input.size()) {
        const ssize_t n = ::send(inputFd_, request_.input.data() + written_,
                                 request_.input.size() - written_, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            written_ += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                closeInput();  // it stopped reading
            break;
        }
    }
    // Closing is what tells the child its input is complete; a program that reads to end of file
    // would otherwise wait on.
    if (inputFd_ >= 0 && written_ >= request_.input.size()) closeInput();

    drainOutput();

    int status = 0;
    pid_t reaped;
    do {
        // WNOHANG gives 0 while the child still runs, which falls through to the deadline check.
        reaped = ::waitpid(pid_, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == pid_) {
        // Whatever it wrote before it ended is in the pipe now; a descendant that keeps the pipe
        // open must not keep us waiting.
        drainOutput();
        closeOutput();
        closeInput();
        if (WIFEXITED(status)) {
            finish(ProcessOutcome::Kind::exited, WEXITSTATUS(status), 0);
        } else {
            finish(ProcessOutcome::Kind::signalled, -1, WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        }
        return true;
    }
    if (reaped < 0) {
        // Someone else reaped it (a SIGCHLD handler set to ignore): it is gone either way.
        closeOutput();
        closeInput();
        finish(ProcessOutcome::Kind::signalled, -1, 0);
        return true;
    }
    // Checked after waitpid, so a child that ended by itself but is noticed late still counts as
    // exited.
    if (deadline_ > 0 && monotonicSeconds() >= deadline_) {
        kill();
        // kill() has just recorded signalled; only the kind is replaced, so the signal stays
        // SIGKILL and the output gathered so far is kept.
        outcome_.kind = ProcessOutcome::Kind::timedOut;
        return true;
    }
    return false;
}

void ChildProcess::kill() {
    if (finished()) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int status = 0;
    // SIGKILL cannot be caught or ignored, so this blocking wait is normally short; without it the
    // child would remain a zombie.
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    closeInput();
    // The pipe is closed without another drain, so output not yet read is dropped.
    closeOutput();
    finish(ProcessOutcome::Kind::signalled, -1, SIGKILL);
}

// Leaves outcome_.output alone, so what was collected survives every kind of ending.
void ChildProcess::finish(ProcessOutcome::Kind kind, int code, int signal) {
    outcome_.kind = kind;
    outcome_.exitCode = code;
    outcome_.signal = signal;
}

}  // namespace skerryvale::platform
