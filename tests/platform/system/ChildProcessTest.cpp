/*
 * Runs real child processes, most of them small shell scripts written into a temporary folder, and
 * checks how their input, output, ending and lifetime are handled. A request goes into a
 * ChildProcess, pump is called again and again until the child has finished, and the outcome is
 * then read. Because nothing advances without pump, several tests time the loop to show that a
 * slow child or a helper it left behind cannot hold the caller up. The last test covers the
 * program lookup alone and starts nothing.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <vector>

#include "FakeTools.h"
#include "TemporaryFolder.h"
#include "platform/system/ChildProcess.h"
#include "platform/system/SystemClocks.h"

namespace skerryvale::platform {
namespace {

using skerryvale::testing::pumpUntil;
using skerryvale::testing::TemporaryFolder;
using skerryvale::testing::writeTool;
using Kind = ProcessOutcome::Kind;

// Takes the request by value, so a caller can use its own copy again. The check is an EXPECT
// because gtest's ASSERT macros need a function returning void. If the wait runs out, the test is
// marked failed and the outcome so far is returned.
ProcessOutcome runToEnd(ProcessRequest request) {
    ChildProcess child(std::move(request));
    EXPECT_TRUE(pumpUntil([&] { child.pump(); }, [&] { return child.finished(); }));
    return child.outcome();
}

TEST(ChildProcess, ArgumentsReachTheProgramUnchanged) {
    TemporaryFolder folder;
    // The shell's printf repeats its format for every argument, so each arrives in its own
    // brackets. An argument that was split, joined, dropped or expanded on the way changes the
    // brackets or the text.
    writeTool(folder.path(), "show-arguments", "printf '[%s]' \"$@\"");
    struct Row {
        std::vector<std::string> arguments;
        const char* output;
    };
    const Row rows[] = {
        {{"two words", "  padded  "}, "[two words][  padded  ]"},
        {{"\"double\"", "'single'", "back\\slash"}, "[\"double\"]['single'][back\\slash]"},
        {{"-n", "--help", "-"}, "[-n][--help][-]"},
        {{"$HOME", "`id`", "$(id)", "a;b|c&d>e", "*"}, "[$HOME][`id`][$(id)][a;b|c&d>e][*]"},
        {{"", "line\nbreak"}, "[][line\nbreak]"},
    };
    for (const Row& row : rows) {
        ProcessRequest request;
        request.arguments = {"show-arguments"};
        request.arguments.insert(request.arguments.end(), row.arguments.begin(),
                                 row.arguments.end());
        request.searchPath = folder.path().string();
        const ProcessOutcome outcome = runToEnd(request);
        EXPECT_TRUE(outcome.succeeded()) << row.output;
        EXPECT_EQ(outcome.output, row.output);
    }
}

TEST(ChildProcess, InputIsDeliveredWholeAndOutputCollectedUpToItsLimit) {
    std::string input;
    // 300000 bytes are more than a pipe usually holds, so cat stops reading once its output is
    // full. Input and output therefore have to be served in turns; sending all the input first
    // would leave both sides waiting.
    for (int i = 0; i < 300000; ++i) input.push_back(static_cast<char>('a' + i % 26));
    // A zero byte inside the data would cut it at 1000 bytes if it were handled as a C string
    // anywhere along the way.
    input[1000] = '\0';

    ProcessRequest whole;
    whole.arguments = {"cat"};
    whole.input = input;
    ProcessOutcome outcome = runToEnd(whole);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.output.size(), input.size());
    // Compared inside EXPECT_TRUE so that a failure does not print both 300000-byte strings.
    EXPECT_TRUE(outcome.output == input);

    ProcessRequest limited = whole;
    // Output past the limit must still be read and thrown away. If reading stopped at 10 bytes,
    // cat would block on its full output and never exit.
    limited.outputLimit = 10;
    outcome = runToEnd(limited);
    EXPECT_TRUE(outcome.succeeded()) << "the child is not stalled by output we drop";
    EXPECT_EQ(outcome.output, input.substr(0, 10));

    ProcessRequest quiet = whole;
    quiet.captureOutput = false;
    outcome = runToEnd(quiet);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.output, "");
}

TEST(ChildProcess, StandardErrorIsCollectedOnlyWhenAsked) {
    TemporaryFolder folder;
    // The error text is written between two pieces of output, so the expected "outerrmore" also
    // checks that the order of writing is kept when the streams are joined.
    writeTool(folder.path(), "both-streams", "printf out; printf err >&2; printf more");
    struct Row {
        bool captureOutput;
        bool captureErrors;
        const char* output;
    };
    const Row rows[] = {
        {true, false, "outmore"},
        {true, true, "outerrmore"},
        {false, true, ""},  // without the output there is nothing to join
    };
    for (const Row& row : rows) {
        ProcessRequest request;
        request.arguments = {"both-streams"};
        request.searchPath = folder.path().string();
        request.captureOutput = row.captureOutput;
        request.captureErrors = row.captureErrors;
        const ProcessOutcome outcome = runToEnd(request);
        EXPECT_TRUE(outcome.succeeded()) << row.output;
        EXPECT_EQ(outcome.output, row.output);
    }
}

TEST(ChildProcess, EveryWayOfEndingIsTold) {
    TemporaryFolder folder;
    writeTool(folder.path(), "fails", "exit 3");
    // In the shell $$ is the script's own process number, so the script ends itself by a signal
    // and has no exit code.
    writeTool(folder.path(), "dies", "kill -TERM $$");
    // A file marked executable that is neither a program nor a script.
    platform::writeFileAtomically(folder.path() / "garbage", std::string("\x01\x02\x03", 3), 0755);
    // Without an execute bit the file is passed over and reported as not found. The garbage file
    // has the bit, so it is found and the failure appears only when it is started.
    platform::writeFileAtomically(folder.path() / "not-executable", "#!/bin/sh\n", 0644);

    struct Row {
        std::vector<std::string> arguments;
        Kind kind;
        int exitCode;
        int signal;
    };
    const std::string bin = folder.path().string();
    // Just one of the two numbers carries meaning: the exit code stays -1 unless the child exited,
    // and the signal stays 0 unless one ended it. An empty name and an empty argument list count
    // as programs that were not found.
    const Row rows[] = {
        {{"fails"}, Kind::exited, 3, 0},
        {{"dies"}, Kind::signalled, -1, SIGTERM},
        {{"no-such-program"}, Kind::notFound, -1, 0},
        {{"not-executable"}, Kind::notFound, -1, 0},
        {{bin + "/no-such-program"}, Kind::notFound, -1, 0},
        {{""}, Kind::notFound, -1, 0},
        {{}, Kind::notFound, -1, 0},
        {{"garbage"}, Kind::failedToStart, -1, 0},
    };
    for (const Row& row : rows) {
        ProcessRequest request;
        request.arguments = row.arguments;
        request.searchPath = bin;
        const ProcessOutcome outcome = runToEnd(request);
        // One row has no arguments at all, and reading element 0 of an empty vector is undefined.
        const std::string name = row.arguments.empty() ? "(none)" : row.arguments[0];
        EXPECT_EQ(outcome.kind, row.kind) << name;
        EXPECT_EQ(outcome.exitCode, row.exitCode) << name;
        EXPECT_EQ(outcome.signal, row.signal) << name;
        EXPECT_FALSE(outcome.succeeded()) << name;
    }
}

TEST(ChildProcess, AHangingChildNeverBlocksAndIsStoppedAtItsDeadline) {
    // It reads nothing while we hold far more input than a socket buffer takes.
    ProcessRequest request;
    request.arguments = {"sleep", "30"};
    request.input = std::string(8 << 20, 'x');
    request.timeoutSeconds = 0.3;
    // Taken before the child is created, so the time spent starting it counts toward the limit in
    // the loop.
    const double start = monotonicSeconds();
    ChildProcess child(std::move(request));
    int pumps = 0;
    // There is no sleep in the loop, so the number of turns shows whether pump waits: more than 10
    // in about 0.3 seconds is possible only if a call takes well under the whole timeout. The
    // 10-second limit ends the test early should the deadline not work, as the child would sleep
    // for 30.
    while (!child.pump()) {
        ++pumps;
        ASSERT_LT(monotonicSeconds() - start, 10.0);
    }
    EXPECT_GT(pumps, 10) << "pump returned at once while the child hung";
    EXPECT_EQ(child.outcome().kind, Kind::timedOut);
    EXPECT_FALSE(child.outcome().succeeded());
}

TEST(ChildProcess, AChildThatStopsReadingDoesNotHurtUs) {
    // `true` exits without reading a byte; writing to it must not raise SIGPIPE here.
    ProcessRequest request;
    request.arguments = {"true"};
    request.input = std::string(4 << 20, 'x');
    const ProcessOutcome outcome = runToEnd(request);
    // Input left unread is not a failure; the exit status of 0 decides.
    EXPECT_TRUE(outcome.succeeded());
}

TEST(ChildProcess, ABackgroundHelperHoldingTheOutputDoesNotKeepUsWaiting) {
    TemporaryFolder folder;
    // The background sleep inherits the script's output and keeps it open for 3 seconds after the
    // script has exited. Waiting for end of file would take that long, so the 2.5 seconds checked
    // below show that the exit of the script itself ends the wait.
    writeTool(folder.path(), "forks", "sleep 3 &\nprintf done");
    ProcessRequest request;
    request.arguments = {"forks"};
    request.searchPath = folder.path().string();
    const double start = monotonicSeconds();
    const ProcessOutcome outcome = runToEnd(request);
    EXPECT_LT(monotonicSeconds() - start, 2.5);
    EXPECT_TRUE(outcome.succeeded());
    EXPECT_EQ(outcome.output, "done");
}

TEST(ChildProcess, DestroyingARunningChildEndsIt) {
    TemporaryFolder folder;
    const auto marker = folder.path() / "finished";
    writeTool(folder.path(), "slow", "sleep 1\ntouch \"$1\"");
    {
        // The inner block destroys the child while the script is still in its one-second sleep.
        // The wait after it lasts 1.5 seconds, long enough for a surviving script to create the
        // marker.
        ProcessRequest request;
        request.arguments = {"slow", marker.string()};
        request.searchPath = folder.path().string();
        ChildProcess child(std::move(request));
        EXPECT_FALSE(child.finished());
    }
    ::usleep(1500000);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(FindProgram, SearchesOnlyAbsoluteFoldersForExecutables) {
    TemporaryFolder folder;
    writeTool(folder.path() / "a", "tool", "true");
    writeTool(folder.path() / "b", "tool", "true");
    platform::writeFileAtomically(folder.path() / "plain" / "tool", "x", 0644);
    // A folder named like the program normally has execute bits too, so a check of permissions
    // alone would accept it.
    std::filesystem::create_directories(folder.path() / "dir" / "tool");
    const std::string a = (folder.path() / "a").string();
    const std::string b = (folder.path() / "b").string();
    const std::string plain = (folder.path() / "plain").string();
    const std::string dir = (folder.path() / "dir").string();
    struct Row {
        std::string name;
        std::string searchPath;
        std::string found;  // empty: none
    };
    // The third row passes over a file that is not executable, a folder, an empty entry and a
    // relative entry before it reaches b. A name containing a slash is checked as it stands,
    // without the search path, and must be executable as well.
    const Row rows[] = {
        {"tool", a + ":" + b, a + "/tool"},
        {"tool", b + ":" + a, b + "/tool"},
        {"tool", plain + ":" + dir + "::relative:" + b, b + "/tool"},
        {"tool", plain, ""},
        {"tool", "", ""},
        {a + "/tool", "", a + "/tool"},
        {plain + "/tool", "", ""},
        {"", a, ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(findProgram(row.name, row.searchPath).value_or(""), row.found)
            << row.name << " in " << row.searchPath;
    }
}

}  // namespace
}  // namespace skerryvale::platform
