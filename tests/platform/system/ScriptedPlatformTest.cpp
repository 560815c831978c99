// The test doubles keep the real services' promise: answers arrive from pump(), never from the
// call, and failures are failures.

#include <gtest/gtest.h>

#include "support/ScriptedPlatform.h"

namespace skerryvale::testing {
namespace {

// Each half makes its request and checks that nothing has been reported yet, then calls pump() and
// looks at the answers.
TEST(ScriptedPlatform, ClipboardCopiesAndDialogAnswersArriveFromPump) {
    ScriptedClipboard clipboard;
    std::vector<bool> copies;
    clipboard.copyPng("png-1", [&](bool ok) { copies.push_back(ok); });
    EXPECT_TRUE(copies.empty());
    clipboard.pump();
    // Set only after the first pump(), when the first copy has already reported true. The second
    // copy then reports false, and its bytes must not show up in images.
    clipboard.failImageCopies = true;
    clipboard.copyPng("png-2", [&](bool ok) { copies.push_back(ok); });
    clipboard.pump();
    EXPECT_EQ(copies, (std::vector<bool>{true, false}));
    EXPECT_EQ(clipboard.images, std::vector<std::string>{"png-1"});

    ScriptedSaveDialog dialog;
    dialog.answers.push_back({platform::SaveChoice::Outcome::chosen, "/tmp/a.png"});
    std::vector<platform::SaveChoice::Outcome> outcomes;
    auto record = [&](const platform::SaveChoice& c) { outcomes.push_back(c.outcome); };
    EXPECT_TRUE(dialog.askForPng("Skerryvale-Sector3.png", record));
    // The refused call must leave no trace: its name is missing from askedNames below, and its
    // callback adds no outcome.
    EXPECT_FALSE(dialog.askForPng("again.png", record)) << "one dialog at a time";
    EXPECT_TRUE(outcomes.empty());
    dialog.pump();
    // Accepted again because pump() has finished the first dialog. The only scripted answer is
    // used up by now, so this one reports cancelled.
    EXPECT_TRUE(dialog.askForPng("Skerryvale-Sector4.png", record));
    dialog.pump();
    EXPECT_EQ(outcomes, (std::vector<platform::SaveChoice::Outcome>{
                            platform::SaveChoice::Outcome::chosen,
                            platform::SaveChoice::Outcome::cancelled}));
    EXPECT_EQ(dialog.askedNames,
              (std::vector<std::string>{"Skerryvale-Sector3.png", "Skerryvale-Sector4.png"}));
}

}  // namespace
}  // namespace skerryvale::testing
