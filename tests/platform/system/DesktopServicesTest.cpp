// The image copier, the save dialog and reduce motion, each driven through stand-in tools.

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FakeTools.h"
#include "TemporaryFolder.h"
#include "platform/system/DesktopReduceMotion.h"
#include "platform/system/ImageCopier.h"
#include "platform/system/SystemClocks.h"
#include "platform/system/ZenitySaveDialog.h"

namespace skerryvale::platform {
namespace {

namespace fs = std::filesystem;
using skerryvale::testing::pumpUntil;
using skerryvale::testing::TemporaryFolder;
using skerryvale::testing::writeTool;

// A file that cannot be read gives a fixed text instead of an empty string, so it cannot pass for
// an empty file in a comparison.
std::string readAll(const fs::path& path) {
    const FileContents contents = readFileBounded(path, 1 << 20);
    return contents.status == ReadStatus::ok ? contents.bytes : "(unreadable)";
}

// A captured stream for the one-line warnings.
struct Warnings {
    Warnings() : file(std::tmpfile()) {}
    ~Warnings() { std::fclose(file); }
    // C requires a flush or a repositioning between writing to a stream and reading from it.
    // Reading starts from the beginning, so the result holds everything written so far.
    std::string text() const {
        std::fflush(file);
        std::rewind(file);
        std::string out;
        // The character is kept in an int, because in a char the byte 0xFF could not be told from
        // EOF.
        for (int c; (c = std::fgetc(file)) != EOF;) out.push_back(static_cast<char>(c));
        return out;
    }
    std::FILE* file;
};

// ---- ImageCopier ------------------------------------------------------------------------------

TEST(ImageCopier, PicksTheToolOfTheSessionAndFeedsItThePng) {
    TemporaryFolder folder;
    const fs::path bin = folder.path() / "bin";
    const fs::path log = folder.path() / "log";
    // Each stand-in records its name, its arguments and the bytes it was given.
    for (const char* tool : {"wl-copy", "xclip"}) {
        // The script puts its own name before its arguments, so one text comparison checks both
        // which tool was started and how. $* joins the arguments with single spaces.
        writeTool(bin, tool,
                  std::string("printf '%s' \"") + tool + " $*\" > \"" + log.string() +
                      ".args\"\ncat > \"" + log.string() + ".data\"");
    }
    struct Row {
        const char* what;
        std::map<std::string, std::string, std::less<>> variables;
        const char* arguments;
    };
    // With both displays present Wayland is preferred, as in the first row. An empty
    // WAYLAND_DISPLAY counts as not set, so the last row goes to xclip.
    const Row rows[] = {
        {"Wayland",
         {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}},
         "wl-copy --type image/png"},
        {"X11", {{"DISPLAY", ":0"}}, "xclip -selection clipboard -target image/png -in"},
        {"empty Wayland name",
         {{"WAYLAND_DISPLAY", ""}, {"DISPLAY", ":0"}},
         "xclip -selection clipboard -target image/png -in"},
    };
    // The length is given because the data contains zero bytes: built from the literal alone, the
    // string would stop after the 8 bytes of the signature. The 16 are that signature, a 4-byte
    // length and the name IHDR.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    for (const Row& row : rows) {
        FixedEnvironment environment(row.variables);
        environment.set("PATH", bin.string());
        ImageCopier copier(environment, nullptr);
        // Empty until the callback has run, which keeps "no answer yet" apart from an answer of
        // false. The ASSERT below must stay fatal, since the value is read right after it.
        std::optional<bool> copied;
        copier.copyPng(png, [&](bool ok) { copied = ok; });
        ASSERT_TRUE(pumpUntil([&] { copier.pump(); }, [&] { return copied.has_value(); }));
        EXPECT_TRUE(*copied) << row.what;
        EXPECT_EQ(readAll(log.string() + ".args"), row.arguments) << row.what;
        // Compared inside EXPECT_TRUE so that a failure does not print binary data.
        EXPECT_TRUE(readAll(log.string() + ".data") == png) << row.what;
        EXPECT_FALSE(copier.busy());
    }
}

TEST(ImageCopier, AMissingOrFailingToolIsAFailureNeverASuccess) {
    TemporaryFolder folder;
    const fs::path failing = folder.path() / "failing";
    // The tool reads all its input before it fails, so the exit status is the one thing that marks
    // this copy as failed.
    writeTool(failing, "xclip", "cat > /dev/null\nexit 1");
    struct Row {
        const char* what;
        std::string path;
        const char* display;
        const char* warning;
    };
    // The first row's folder is never created, so the search comes up empty. In the second a tool
    // exists but no display is set, which gives the same warning. A tool that ran and failed gives
    // none.
    const Row rows[] = {
        {"no tool installed", (folder.path() / "empty").string(), ":0",
         "Skerryvale: copying images needs wl-copy (Wayland) or xclip (X11)\n"},
        {"no display", failing.string(), nullptr,
         "Skerryvale: copying images needs wl-copy (Wayland) or xclip (X11)\n"},
        {"the tool fails", failing.string(), ":0", ""},
    };
    for (const Row& row : rows) {
        FixedEnvironment environment({{"PATH", row.path}});
        if (row.display) environment.set("DISPLAY", row.display);
        // Declared before the copier and so destroyed after it, which keeps the stream open for as
        // long as the copier may write to it.
        Warnings warnings;
        ImageCopier copier(environment, warnings.file);
        std::vector<bool> results;
        copier.copyPng("png", [&](bool ok) { results.push_back(ok); });
        // A second request is made before the first has been answered. Each must get its own
        // callback, while the warning is written once for the pair.
        copier.copyPng("png", [&](bool ok) { results.push_back(ok); });
        EXPECT_TRUE(results.empty()) << "delivered from pump, not from the call";
        ASSERT_TRUE(pumpUntil([&] { copier.pump(); }, [&] { return results.size() == 2; }));
        EXPECT_EQ(results, (std::vector<bool>{false, false})) << row.what;
        EXPECT_EQ(warnings.text(), row.warning) << row.what << ": warned once";
    }
}

TEST(ImageCopier, AHangingToolFailsAtItsDeadline) {
    TemporaryFolder folder;
    // exec replaces the shell with sleep, so the process stopped at the deadline is the one that
    // hangs, and no sleep is left running behind a stopped shell.
    writeTool(folder.path(), "xclip", "exec sleep 30");
    FixedEnvironment environment({{"PATH", folder.path().string()}, {"DISPLAY", ":0"}});
    ImageCopier copier(environment, nullptr);
    std::optional<bool> copied;
    copier.copyPng("png", [&](bool ok) { copied = ok; });
    const double start = monotonicSeconds();
    // The wait of 15 seconds has to stay above ImageCopier::kTimeoutSeconds, or the test would
    // give up before the copier does. The clock was started after the request, hence the half
    // second of slack in the check below.
    ASSERT_TRUE(pumpUntil([&] { copier.pump(); }, [&] { return copied.has_value(); }, 15.0));
    EXPECT_FALSE(*copied);
    EXPECT_GE(monotonicSeconds() - start, ImageCopier::kTimeoutSeconds - 0.5);
}

// ---- ZenitySaveDialog -------------------------------------------------------------------------

class SaveDialogTest : public ::testing::Test {
protected:
    // Home, configuration and search path all point into the temporary folder, so neither the
    // user's own folders nor an installed zenity can affect a test. The bin folder has nothing in
    // it until a test writes a tool there, which makes "zenity is missing" the starting state.
    SaveDialogTest() {
        environment_.set("HOME", (folder_.path() / "home").string());
        environment_.set("XDG_CONFIG_HOME", (folder_.path() / "config").string());
        environment_.set("PATH", bin().string());
        environment_.set("DISPLAY", ":0");
    }
    fs::path bin() const { return folder_.path() / "bin"; }
    // The place expected when the configuration folder names no other pictures folder. It does not
    // exist at first.
    fs::path pictures() const { return folder_.path() / "home" / "Pictures"; }

    // Asks and pumps until the answer arrives.
    SaveChoice ask(ZenitySaveDialog& dialog, const std::string& name) {
        std::optional<SaveChoice> choice;
        EXPECT_TRUE(dialog.askForPng(name, [&](const SaveChoice& c) { choice = c; }));
        // Checked before the first pump: a callback run from inside askForPng would reach a caller
        // that has not finished asking.
        EXPECT_FALSE(choice.has_value()) << "delivered from pump, not from the call";
        EXPECT_TRUE(pumpUntil([&] { dialog.pump(); }, [&] { return choice.has_value(); }));
        EXPECT_FALSE(dialog.isOpen());
        // If no answer came, the failure is already recorded and a default choice is returned, as
        // reading an empty optional would be undefined.
        return choice.value_or(SaveChoice{});
    }

    TemporaryFolder folder_;
    FixedEnvironment environment_;
};

TEST_F(SaveDialogTest, ZenityIsAskedForAPngWithTheDefaultNameInPictures) {
    const fs::path args = folder_.path() / "args";
    // The stand-in answers with what the test put in $ANSWER's file, exit status from $STATUS.
    writeTool(bin(), "zenity",
              "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + args.string() +
                  "\"\ncat \"" + (folder_.path() / "answer").string() + "\"\nexit $(cat \"" +
                  (folder_.path() / "status").string() + "\")");
    struct Row {
        const char* answer;
        const char* status;
        SaveChoice::Outcome outcome;
        std::string path;
    };
    // The newline after the path is removed and .png is added unless the name already ends in it
    // in either case: /tmp/shot becomes /tmp/shot.png and /tmp/SHOT.PNG stays. Spaces and quotes
    // are kept as they are. Success with no path, or with a relative one, counts as cancelled.
    const Row rows[] = {
        {"/tmp/My Photos/shot.png\n", "0", SaveChoice::Outcome::chosen, "/tmp/My Photos/shot.png"},
        {"/tmp/shot\n", "0", SaveChoice::Outcome::chosen, "/tmp/shot.png"},
        {"/tmp/SHOT.PNG\n", "0", SaveChoice::Outcome::chosen, "/tmp/SHOT.PNG"},
        {"/tmp/-n 'x'\n", "0", SaveChoice::Outcome::chosen, "/tmp/-n 'x'.png"},
        {"", "1", SaveChoice::Outcome::cancelled, ""},
        {"", "0", SaveChoice::Outcome::cancelled, ""},
        {"relative.png\n", "0", SaveChoice::Outcome::cancelled, ""},
        // zenity could not open its window: the photo goes to the pictures folder instead.
        {"", "255", SaveChoice::Outcome::fallback,
         (pictures() / "Skerryvale-Sector7.png").string()},
    };
    for (const Row& row : rows) {
        // Both files are written before the dialog is asked, because the script reads them when it
        // runs. Each row has a new dialog, so nothing carries over from the row before.
        writeFileAtomically(folder_.path() / "answer", row.answer);
        writeFileAtomically(folder_.path() / "status", row.status);
        ZenitySaveDialog dialog(environment_, nullptr);
        const SaveChoice choice = ask(dialog, "Skerryvale-Sector7.png");
        EXPECT_EQ(choice.outcome, row.outcome) << row.answer << " / " << row.status;
        EXPECT_EQ(choice.path.string(), row.path) << row.answer;
    }
    // The script overwrites this file on every run, so it holds the arguments of the last row. One
    // argument per line shows that the title and the filter, which contain spaces, each arrived as
    // a single argument.
    EXPECT_EQ(readAll(args),
              "--file-selection\n--save\n--confirm-overwrite\n--title=Save Photo\n"
              "--filename=" +
                  (pictures() / "Skerryvale-Sector7.png").string() +
                  "\n--file-filter=PNG image | *.png *.PNG\n");
}

TEST_F(SaveDialogTest, WithoutZenityThePhotoGoesToPicturesAndNeverOverAnOldOne) {
    Warnings warnings;
    // No zenity has been written to the search path here, so both questions to this dialog take
    // the fallback.
    ZenitySaveDialog dialog(environment_, warnings.file);
    SaveChoice choice = ask(dialog, "Skerryvale-Sector12.png");
    EXPECT_EQ(choice.outcome, SaveChoice::Outcome::fallback);
    EXPECT_EQ(choice.path, pictures() / "Skerryvale-Sector12.png");
    EXPECT_TRUE(fs::is_directory(pictures())) << "the folder is made for the caller";

    // The plain name and the one ending in -2 are now taken, so the next free name is the one
    // ending in -3. This write succeeds only because the first answer already made the folder.
    writeFileAtomically(choice.path, "earlier photo");
    writeFileAtomically(pictures() / "Skerryvale-Sector12-2.png", "another");
    choice = ask(dialog, "Skerryvale-Sector12.png");
    EXPECT_EQ(choice.path, pictures() / "Skerryvale-Sector12-3.png");
    // Two photos were saved this way, but the warning appears once for the dialog's lifetime.
    EXPECT_EQ(warnings.text(),
              "Skerryvale: without zenity, photos are saved to the pictures folder\n");

    // Without HOME there is no pictures folder to fall back to, so the answer is a failure and not
    // a path.
    FixedEnvironment homeless({{"PATH", bin().string()}});
    ZenitySaveDialog nowhere(homeless, nullptr);
    EXPECT_EQ(ask(nowhere, "Skerryvale-Sector1.png").outcome, SaveChoice::Outcome::failed);
}

TEST_F(SaveDialogTest, OneDialogAtATimeAndTheFrameNeverWaitsForIt) {
    writeTool(bin(), "zenity", "sleep 0.5\necho /tmp/late.png");
    ZenitySaveDialog dialog(environment_, nullptr);
    int answers = 0;
    SaveChoice last;
    EXPECT_TRUE(dialog.askForPng("a.png", [&](const SaveChoice& c) { ++answers, last = c; }));
    // Refused while the first dialog is open. Its callback must never run, or the count checked at
    // the end would be 2.
    EXPECT_FALSE(dialog.askForPng("b.png", [&](const SaveChoice&) { ++answers; }));
    const double start = monotonicSeconds();
    dialog.pump();
    EXPECT_LT(monotonicSeconds() - start, 0.25) << "pump must not wait for the player";
    EXPECT_TRUE(dialog.isOpen());
    ASSERT_TRUE(pumpUntil([&] { dialog.pump(); }, [&] { return answers > 0; }));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(last.path, "/tmp/late.png");
}

// ---- DesktopReduceMotion ----------------------------------------------------------------------

TEST(DesktopReduceMotion, FollowsTheDesktopSettingWhileRunning) {
    // The memory backend keeps the test away from the machine's real settings.
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    FixedEnvironment environment;
    // Created after the backend variable is set, because GIO chooses its default settings backend
    // once and keeps it for the rest of the process.
    DesktopReduceMotion motion(environment);
    // This has to come before g_settings_new, which ends the whole process when the schema is not
    // installed.
    if (!motion.hasDesktopSetting()) GTEST_SKIP() << "gsettings-desktop-schemas not installed";
    EXPECT_FALSE(motion.reduceMotion()) << "animations are on by default";

    GSettings* desktop = g_settings_new("org.gnome.desktop.interface");
    g_settings_set_boolean(desktop, "enable-animations", FALSE);
    // The sense is reversed: animations switched off means motion is reduced. The new value is
    // visible at once, without the test running a main loop.
    EXPECT_TRUE(motion.reduceMotion());
    g_settings_set_boolean(desktop, "enable-animations", TRUE);
    EXPECT_FALSE(motion.reduceMotion());

    // The environment wins over the desktop, both ways; other values leave it to the desktop.
    struct Row {
        const char* value;
        bool animations;
        bool reduced;
    };
    // The first two rows set the variable against the desktop and the variable wins. For "yes" and
    // the empty value the result follows the desktop: animations off gives reduced, on gives not
    // reduced.
    const Row rows[] = {
        {"1", true, true},
        {"0", false, false},
        {"yes", false, true},
        {"", true, false},
    };
    for (const Row& row : rows) {
        g_settings_set_boolean(desktop, "enable-animations", row.animations);
        // Set long after motion was created and still expected to count, so the variable has to be
        // read when the question is asked and not once at construction.
        environment.set("SKERRYVALE_REDUCE_MOTION", row.value);
        EXPECT_EQ(motion.reduceMotion(), row.reduced) << '"' << row.value << '"';
    }
    g_object_unref(desktop);
}

TEST(DesktopReduceMotion, AMissingSchemaOrKeyMeansNoSettingNotACrash) {
    ::setenv("GSETTINGS_BACKEND", "memory", 1);
    struct Row {
        const char* schema;
        const char* key;
    };
    // GLib treats a missing schema or key as a programming error and ends the process, so both
    // must be looked up before they are used. The third key exists but holds text, so its type has
    // to be checked too.
    const Row rows[] = {
        {"org.skerryvale.no-such-schema", "enable-animations"},
        {"org.gnome.desktop.interface", "no-such-key"},
        {"org.gnome.desktop.interface", "font-name"},  // exists, but is not a switch
    };
    for (const Row& row : rows) {
        FixedEnvironment environment;
        DesktopReduceMotion motion(environment, row.schema, row.key);
        EXPECT_FALSE(motion.hasDesktopSetting()) << row.schema << " " << row.key;
        EXPECT_FALSE(motion.reduceMotion());
        // The variable works without any desktop setting, so motion can still be reduced where the
        // schemas are not installed.
        environment.set("SKERRYVALE_REDUCE_MOTION", "1");
        EXPECT_TRUE(motion.reduceMotion());
    }
}

}  // namespace
}  // namespace skerryvale::platform
