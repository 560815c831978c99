// The photo-mode bar against a real controller: its buttons and what they start, the status
// line (also a long one), hiding and showing the bar, and the ways out.

#include <gtest/gtest.h>

#include "OverlayRig.h"
#include "interface/overlays/PhotoModeBar.h"
#include "support/AllocationCounter.h"

namespace skerryvale::testing {
namespace {

// Drives the photo-mode bar by clicking its buttons by id, then reads the controller's status and
// the drawn texts and boxes. PhotoRig readies the controller, enters photo mode, makes a bar and
// draws a first frame, which clicks need because they look the button up in the last drawing. An
// export finishes only when settle pumps the fake clipboard and dialog. A test that saves
// therefore queues the dialog's answer first, clicks, and then settles.
constexpr KeyCode kEscape = 53;

struct PhotoRig : OverlayRig {
    // Replaced by each enter(). The body reaches it through the rig's this pointer, so later
    // frames draw the new bar, and the rig must stay at one address.
    std::unique_ptr<PhotoModeBar> bar;

    PhotoRig() {
        // enter() uses flight, so ready() has to come first.
        ready();
        enter();
    }
    void enter() {
        // This is a toggle: calling enter() while photo mode is on would leave it instead.
        flight->togglePhotoMode();
        bar = std::make_unique<PhotoModeBar>(*flight);
        body = [this](ui::Ui& ui) { bar->view(ui); };
        frame();
    }
    const PhotoModeBar::Ids& ids() const { return PhotoModeBar::ids(); }
    // Lets the clipboard and the dialog answer, then draws.
    void settle() {
        // Both are pumped, so one settle serves a copy as well as a save. The frame comes last so
        // that the new status is in the drawing.
        clipboard.pump();
        saveDialog.pump();
        frame();
    }
    // Null both when there is no status and when it is not drawn. The lookup is by the full text,
    // which the run keeps even when its layout is cut.
    const ui::TextLayout* statusLayout() const {
        if (!flight->photoStatus()) return nullptr;
        const ui::DrawCommand* c = textRun(*flight->photoStatus());
        return c ? &screen.tree().textLayout(c->text) : nullptr;
    }
};

TEST(PhotoModeBar, BeforeAnyExportOnlyTheTitleAndTheButtons) {
    PhotoRig rig;
    ASSERT_TRUE(rig.flight->photoMode());
    // The whole list is compared, so a status run drawn before any export would fail here.
    EXPECT_EQ(rig.texts(), (std::vector<std::string>{"PHOTO MODE", "SAVE PNG\xE2\x80\xA6",
                                                     "COPY IMAGE", "HIDE BAR", "EXIT (ESC)"}));
    // 720 wide, centred, 22 above the bottom of the canvas; the buttons in order, inside it.
    const ui::Rect bar = rig.box(rig.ids().bar);
    EXPECT_FLOAT_EQ(bar.width, 720);
    EXPECT_FLOAT_EQ(bar.x, 280);
    EXPECT_FLOAT_EQ(bar.maxY(), 720 - 22);
    float lastX = 0;
    for (ui::ViewId id : {rig.ids().save, rig.ids().copy, rig.ids().hide, rig.ids().exit}) {
        const ui::Rect b = rig.box(id);
        // lastX is the right edge of the previous button, so this checks the order and the gap
        // between neighbours at once.
        EXPECT_GT(b.x, lastX);
        EXPECT_FLOAT_EQ(b.height, 34);
        lastX = b.maxX();
    }
    // The bar ends at 280 + 720 = 1000, so the EXIT button must end at 982, 18 inside it.
    EXPECT_FLOAT_EQ(lastX, bar.maxX() - 18);
}

TEST(PhotoModeBar, ExportsSetTheStatus) {
    struct Case {
        const char* name;
        bool copy;
        bool failWrite;
        bool noCapture;
        std::optional<std::string> status;
        // Last and defaulted, so only the refused copy has to spell it out.
        bool failCopy = false;
    };
    const Case cases[] = {
        {"a copy", true, false, false, "Copied frame to clipboard"},
        {"a copy the desktop refused", true, false, false, "Copy failed", true},
        {"a save that cannot be written", false, true, false, "Save failed"},
        {"a save", false, false, false, "Saved Skerryvale-Sector1.png"},
        {"no capture: nothing happens", false, false, true, std::nullopt},
        {"no capture for a copy either", true, false, true, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PhotoRig rig;
        rig.photos.failWrites = c.failWrite;
        rig.clipboard.failImageCopies = c.failCopy;
        // Without a captured frame an export stops at once: no status is set and the dialog is not
        // asked.
        if (c.noCapture) rig.surface.capture.reset();
        rig.saveDialog.answers.push_back(
            {platform::SaveChoice::Outcome::chosen, "/tmp/shots/Skerryvale-Sector1.png"});
        ASSERT_TRUE(rig.click(c.copy ? rig.ids().copy : rig.ids().save));
        rig.settle();
        // Two optionals are compared, so a row with nullopt demands that no status was set at all.
        EXPECT_EQ(rig.flight->photoStatus(), c.status);
        if (c.status) {
            const ui::DrawCommand* shown = rig.textRun(*c.status);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(rig.runStyle(*shown).style.color, ui::Color::hex(0x98FFAE));
            // Beside the title.
            EXPECT_NEAR(OverlayRig::boxOf(*shown).x,
                        OverlayRig::boxOf(*rig.textRun("PHOTO MODE")).maxX() + 12, 3);
        }
        if (c.noCapture) {
            EXPECT_TRUE(rig.saveDialog.askedNames.empty());
        }
        // The failed write is included: the dialog is asked before the file is written, and it is
        // offered a bare file name without a folder.
        if (!c.copy && !c.noCapture) {
            EXPECT_EQ(rig.saveDialog.askedNames,
                      std::vector<std::string>{"Skerryvale-Sector1.png"});
        }
    }
}

TEST(PhotoModeBar, ASaveWithoutADialogSaysWhereTheFileWent) {
    PhotoRig rig;
    rig.saveDialog.answers.push_back(
        {platform::SaveChoice::Outcome::fallback, "/home/pilot/Pictures/Skerryvale-Sector1.png"});
    ASSERT_TRUE(rig.click(rig.ids().save));
    rig.settle();
    // Fatal on a wrong count, because the next line indexes the first element.
    ASSERT_EQ(rig.photos.written.size(), 1u);
    EXPECT_EQ(rig.photos.written[0].first, "/home/pilot/Pictures/Skerryvale-Sector1.png");
    // A fallback outcome reports the whole path, where a chosen one reports only the file name,
    // since the player did not pick the place.
    EXPECT_EQ(rig.flight->photoStatus(), "Saved /home/pilot/Pictures/Skerryvale-Sector1.png");
    EXPECT_TRUE(rig.shows("Saved /home/pilot/Pictures/Skerryvale-Sector1.png"));
}

TEST(PhotoModeBar, ALongStatusStaysOnOneLineAndTheButtonsOnTheBar) {
    struct Case {
        std::string file;
        bool cut;  // too long even when shrunk: cut at its end
    };
    // One name that fits after shrinking, one somewhat longer that has to be cut, and one far too
    // long for any scale allowed.
    const Case cases[] = {
        {"Skerryvale-Sector12.png", false},
        {"Skerryvale-Sector12-final-cut.png", true},
        {std::string(160, 'N') + ".png", true},
    };
    for (const Case& c : cases) {
        const std::string& file = c.file;
        SCOPED_TRACE(file);
        PhotoRig rig;
        rig.saveDialog.answers.push_back({platform::SaveChoice::Outcome::chosen, "/tmp/" + file});
        ASSERT_TRUE(rig.click(rig.ids().save));
        rig.settle();
        ASSERT_EQ(rig.flight->photoStatus(), "Saved " + file);
        const ui::TextLayout* layout = rig.statusLayout();
        ASSERT_NE(layout, nullptr);
        ASSERT_EQ(layout->lines.size(), 1u);
        // Shrunk first (the default name is already too wide at its size), then cut at its end.
        EXPECT_LT(layout->scale, 1.f);
        // 0.85 is the smallest scale allowed, and the 1e-4 absorbs float rounding.
        EXPECT_GE(layout->scale, 0.85f - 1e-4f);
        EXPECT_EQ(layout->lines[0].ellipsis, c.cut);
        if (c.cut) {
            // A cut is allowed only once shrinking is used up, so a cut line must sit at the
            // smallest scale.
            EXPECT_FLOAT_EQ(layout->scale, 0.85f);
        }
        const ui::Rect bar = rig.box(rig.ids().bar);
        const ui::Rect status = OverlayRig::boxOf(*rig.textRun(*rig.flight->photoStatus()));
        // The status must end at least 12 before the SAVE button, with 0.01 for rounding.
        EXPECT_LE(status.maxX(), rig.box(rig.ids().save).x - 12 + 0.01f);
        for (ui::ViewId id : {rig.ids().save, rig.ids().copy, rig.ids().hide, rig.ids().exit}) {
            const ui::Rect b = rig.box(id);
            EXPECT_GE(b.x, bar.x);
            // The same right limit as without a status, 982: a long text must not push the buttons
            // along.
            EXPECT_LE(b.maxX(), bar.maxX() - 18 + 0.01f);
        }
        EXPECT_FLOAT_EQ(bar.width, 720);
        // The whole text as the line's tooltip, once the pointer rests on it.
        const ui::Rect line = rig.box(rig.ids().status);
        rig.screen.interaction().pointerMoved({line.midX(), line.midY()}, rig.screen.drawList(),
                                              rig.now);
        // 60 frames of 1/60 s move the rig's clock on by one second, long enough for the tooltip
        // to appear.
        for (int i = 0; i < 60; ++i) rig.frame();
        int shown = 0;
        // Each exact match adds one. Two are expected, the line itself and its tooltip, so the cut
        // line still carries its full text.
        for (const std::string& t : rig.texts()) shown += t == "Saved " + file;
        EXPECT_EQ(shown, 2);
    }
}

TEST(PhotoModeBar, HidingLeavesOnlyTheRevealButton) {
    PhotoRig rig;
    // Copying first gives the bar a status, which has to vanish with the bar and be back after the
    // reveal.
    ASSERT_TRUE(rig.click(rig.ids().copy));
    rig.settle();
    ASSERT_TRUE(rig.click(rig.ids().hide));
    EXPECT_TRUE(rig.bar->hidden());
    EXPECT_EQ(rig.texts(), std::vector<std::string>{"SHOW PHOTO CONTROLS"});
    const ui::Rect reveal = rig.box(rig.ids().reveal);
    EXPECT_FLOAT_EQ(reveal.maxY(), 720 - 16);
    EXPECT_FLOAT_EQ(reveal.midX(), 640);
    // Hiding changes nothing in the controller.
    EXPECT_TRUE(rig.flight->photoMode());
    ASSERT_TRUE(rig.click(rig.ids().reveal));
    EXPECT_FALSE(rig.bar->hidden());
    EXPECT_TRUE(rig.shows("Copied frame to clipboard"));
    EXPECT_TRUE(rig.shows("PHOTO MODE"));
}

TEST(PhotoModeBar, ExitAndEscapeLeaveAndTheNextBarIsExpanded) {
    for (bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Escape" : "EXIT (ESC)");
        PhotoRig rig;
        ASSERT_TRUE(rig.click(rig.ids().hide));
        if (byKey) {
            // Hidden or not, Escape still leaves.
            EXPECT_TRUE(rig.flight->key(rig.keyDown(kEscape)));
            // A click draws its own frame but a key does not, so this one is needed before the
            // texts are read.
            rig.frame();
        } else {
            // Only a drawn control can be clicked, so the hidden bar has to be shown again before
            // EXIT.
            ASSERT_TRUE(rig.click(rig.ids().reveal));
            ASSERT_TRUE(rig.click(rig.ids().exit));
        }
        EXPECT_FALSE(rig.flight->photoMode());
        // The body still calls the old bar's view, so it is the bar that draws nothing outside
        // photo mode.
        EXPECT_TRUE(rig.texts().empty());
        rig.enter();
        EXPECT_FALSE(rig.bar->hidden());
        EXPECT_TRUE(rig.shows("PHOTO MODE"));
        EXPECT_FALSE(rig.flight->photoStatus());
    }
}

TEST(PhotoModeBar, ASteadyFrameAllocatesNothing) {
    PhotoRig rig;
    // A copy first, so that the status line is part of the measured frames.
    ASSERT_TRUE(rig.click(rig.ids().copy));
    rig.settle();
    // A few frames before counting let buffers reach their lasting size. Their allocations are not
    // part of the steady state.
    for (int i = 0; i < 3; ++i) rig.frame();
    AllocationScope scope;
    for (int i = 0; i < 30; ++i) rig.frame();
    EXPECT_EQ(scope.count(), 0u);
}

}  // namespace
}  // namespace skerryvale::testing
