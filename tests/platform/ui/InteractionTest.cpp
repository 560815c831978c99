/*
 * Builds small view trees into a Screen, sends pointer, wheel and key input, and reads the outcome
 * back from the draw list, the view tree and the Interaction. Presses, moves, releases and wheel
 * steps are given the draw list of the last layout, so a frame has to be laid out before the first
 * of them. Input only changes stored state, and a further frame is needed before a view or the
 * drawing shows it. Times are passed in as plain numbers, so the tooltip waits are tested without
 * a real clock.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/TextFieldView.h"
#include "support/AllocationCounter.h"

namespace skerryvale::ui {
namespace {

using support::layOut;
using support::testFonts;

// Shared by the builders and the checks, so a click can be asked for by the same id the view was
// given.
const ViewId kButton = viewId("button");
const ViewId kBelow = viewId("below");

// One scene and one press in it. Taken and control are separate answers: a backdrop or a disabled
// button takes the press, yet leaves control at 0.
struct HitCase {
    const char* name;
    std::function<void(Ui&)> build;
    Point pointer;
    bool taken;      // the interface takes the press
    ViewId control;  // the control under the pointer (0: none)
};

TEST(Interaction, HitTestingFollowsDrawingOrderAndSwitches) {
    // The position is the centre, so the button covers x 150 to 250 and y 80 to 120. The View is
    // returned so that a case can wrap it in further modifiers.
    auto button = [](Ui& ui, ViewId id, bool enabled = true) {
        return ui.color(Color::hex(0x3366AA))
            .frame(100, 40)
            .control(id, enabled)
            .position(200, 100);
    };
    const HitCase cases[] = {
        {"on a control", [&](Ui& ui) { button(ui, kButton); }, {200, 100}, true, kButton},
        {"beside it: the layer beneath gets it",
         [&](Ui& ui) { button(ui, kButton); },
         {300, 100},
         false,
         0},
        {"the later control lies above",
         [&](Ui& ui) {
             // Both buttons cover the same rectangle, so only the order of drawing decides which
             // one gets the pointer.
             button(ui, kBelow);
             button(ui, kButton);
         },
         {200, 100},
         true,
         kButton},
        {"a subtree with hit testing off lets it through",
         [&](Ui& ui) {
             button(ui, kBelow);
             // The switch is set on the stack but has to reach the button inside it, or kButton,
             // drawn last, would win.
             ui.zstack(Alignment::center(), [&] { button(ui, kButton); }).hitTesting(false);
         },
         {200, 100},
         true,
         kBelow},
        {"a backdrop absorbs without a control",
         [&](Ui& ui) {
             button(ui, kBelow);
             // The colour has no frame and so covers the button as well. Drawn after it, it takes
             // the press without passing it on to kBelow.
             ui.color(Color::hex(0x030813, 0.66f)).absorbClicks();
         },
         {200, 100},
         true,
         0},
        {"a clear filler takes nothing",
         [&](Ui& ui) { ui.color(Color::clear()); },
         {10, 10},
         false,
         0},
        {"hidden takes nothing",
         [&](Ui& ui) { button(ui, kButton).hidden(); },
         {200, 100},
         false,
         0},
        {"fully transparent takes nothing",
         [&](Ui& ui) { button(ui, kButton).opacity(0); },
         {200, 100},
         false,
         0},
        {"offset moves the target",
         [&](Ui& ui) { button(ui, kButton).offset(300, 0); },
         {500, 100},
         true,
         kButton},
        {"disabled absorbs but is no control",
         [&](Ui& ui) { button(ui, kButton, false); },
         {200, 100},
         true,
         0},
        {"a clip cuts the target",
         [&](Ui& ui) {
             // The button still starts at x 150, but the clip ends at 190. The press at 195 is on
             // the button's own rectangle and outside what is left of it.
             ui.zstack(Alignment::topLeading(), [&] { button(ui, kButton); })
                 .frame(190, 720, Alignment::topLeading())
                 .clip();
         },
         {195, 100},
         false,
         0},
        {"a border over a panel leaves its controls the pointer",
         [&](Ui& ui) {
             // The border is drawn after the button and encloses it, so it would steal the press
             // if its inside counted as a target.
             ui.zstack(Alignment::center(), [&] { button(ui, kButton); })
                 .padding(20)
                 .background(Shape::rounded(12), Paint::solid(Color::hex(0x102337)))
                 .border(Shape::rounded(12), Color::hex(0x6387A3), 1);
         },
         {220, 120},  // the padding moves the button by 20, 20
         true,
         kButton},
        {"a stroked outline drawn over a control leaves it the pointer",
         [&](Ui& ui) {
             button(ui, kButton);
             ui.stroke(Shape::rounded(8), Paint::solid(Color::hex(0x70E7FF)), 2, true)
                 .frame(100, 40)
                 .position(200, 100);
         },
         {200, 100},
         true,
         kButton},
        {"an outline alone takes nothing",
         [&](Ui& ui) {
             // The outline's left edge is at x 150, so 151 falls on the 4 wide line. Even there a
             // stroke is no target.
             ui.stroke(Shape::rect(), Paint::solid(Color::hex(0x70E7FF)), 4, true)
                 .frame(100, 40)
                 .position(200, 100);
         },
         {151, 100},  // on the stroke itself
         false,
         0},
        {"scale moves the target",
         [&](Ui& ui) {
             // Scaling by 2 about the centre widens the target from 150 to 250 to 100 to 300. The
             // press at 290 hits only if the hit test applies the scale.
             ui.color(Color::hex(0x3366AA))
                 .frame(100, 40)
                 .control(kButton)
                 .scale(2, 2)
                 .position(200, 100);
         },
         {290, 100},
         true,
         kButton},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new Screen for each case, so no hover or unread click carries over from the one
        // before.
        Screen screen(testFonts());
        layOut(screen, c.build);
        Interaction& in = screen.interaction();
        // The press comes before any move, so it has to find its target by itself and not through
        // an earlier hover.
        EXPECT_EQ(in.pointerPressed(c.pointer, screen.drawList(), 0), c.taken);
        in.pointerMoved(c.pointer, screen.drawList(), 0);
        // Where no control is expected this asks for id 0, which must not count as hovered even
        // though nothing else is.
        EXPECT_EQ(in.hovered(c.control), c.control != 0);
        in.pointerReleased(c.pointer, screen.drawList(), 0);
        // Taking a click also removes it, which the two checks below rely on.
        if (c.control) {
            EXPECT_TRUE(in.takeClick(c.control));
        }
        // For a case with a control this is the second request and must find nothing. For the
        // others it shows that neither button was clicked, and for overlapping buttons that the
        // covered one got no click of its own.
        EXPECT_FALSE(in.takeClick(kButton));
        EXPECT_FALSE(in.takeClick(kBelow));
    }
}

TEST(Interaction, ClicksNoViewTookAreForgottenAfterTheFrame) {
    Screen screen(testFonts());
    bool take = false;
    int taken = 0;
    auto frame = [&] {
        layOut(screen, [&](Ui& ui) {
            // While take is false the && stops before clicked is called, so the click stays unread
            // rather than being read and dropped.
            if (take && ui.clicked(kButton)) ++taken;
            ui.color(Color::hex(0x3366AA)).frame(100, 40).control(kButton).position(200, 100);
        });
    };
    // Puts the button in the draw list; without this frame the first press would have nothing to
    // hit.
    frame();
    Interaction& in = screen.interaction();
    // Nine clicks that the views ignore, each followed by a frame: none survives its frame, so
    // the next click is still seen (the interaction keeps eight at most).
    for (int i = 0; i < 9; ++i) {
        in.pointerPressed({200, 100}, screen.drawList(), 0);
        in.pointerReleased({200, 100}, screen.drawList(), 0);
        frame();
    }
    // From here the view asks for clicks. If one of the nine had outlived its frame, this frame
    // would count it.
    take = true;
    frame();
    EXPECT_EQ(taken, 0);
    // A click made after the ignored ones must still be stored and reach the view. With a store of
    // eight filled by old clicks it would be lost and taken would stay 0.
    in.pointerPressed({200, 100}, screen.drawList(), 0);
    in.pointerReleased({200, 100}, screen.drawList(), 0);
    frame();
    EXPECT_EQ(taken, 1);
}

// Whether the last drawing shows a text run reading `text`.
bool shows(const Screen& screen, std::string_view text) {
    // The kind is tested first because only a text command's text index is looked up. The whole
    // run has to match, not a part of it.
    for (const DrawCommand& c : screen.drawList().commands())
        if (c.kind == DrawKind::text && screen.tree().text(c.text) == text) return true;
    return false;
}

TEST(Interaction, TooltipAfterRestingOverAControl) {
    Screen screen(testFonts());
    // The time goes into the layout because the bubble is drawn as part of a frame, once its wait
    // is over at that time.
    auto frame = [&](double now) {
        layOut(
            screen,
            [](Ui& ui) {
                ui.color(Color::hex(0x102234))
                    .frame(40, 40)
                    .control(kButton)
                    .tooltip("Play fullscreen")
                    .position(100, 100);
            },
            now);
    };
    frame(5.0);
    Interaction& in = screen.interaction();
    in.pointerMoved({100, 100}, screen.drawList(), 5.0);
    // The result is the id of the control whose tooltip is due, or 0. Resting since 5.0, 0.5
    // seconds are too few here and the 0.8 seconds further down are enough.
    EXPECT_EQ(in.tooltipControl(5.5), 0u);
    frame(5.5);
    EXPECT_FALSE(shows(screen, "Play fullscreen"));
    EXPECT_EQ(in.tooltipControl(5.8), kButton);
    frame(5.8);
    EXPECT_TRUE(shows(screen, "Play fullscreen"));
    // The bubble takes no input: the pointer still rests on the control.
    EXPECT_TRUE(in.hovered(kButton));
    // By 9.0 the wait would be long over, so only the leave event can keep the tooltip away.
    in.pointerLeft();
    EXPECT_EQ(in.tooltipControl(9.0), 0u);
    frame(9.0);
    EXPECT_FALSE(shows(screen, "Play fullscreen"));
}

TEST(Interaction, TooltipWaitsForThePointerToRest) {
    Screen screen(testFonts());
    auto frame = [&](double now) {
        layOut(
            screen,
            [](Ui& ui) {
                // The control covers x 60 to 140, so the moves to 90, 95 and 100 stay inside it
                // and the one to 300, 300 leaves it.
                ui.color(Color::hex(0x102234))
                    .frame(80, 40)
                    .control(kButton)
                    .tooltip("Saved Skerryvale-Sector12.png")
                    .position(100, 100);
            },
            now);
    };
    frame(1.0);
    Interaction& in = screen.interaction();
    in.pointerMoved({90, 100}, screen.drawList(), 1.0);
    // Still moving over the control at 1.5: the wait starts again there.
    in.pointerMoved({95, 100}, screen.drawList(), 1.5);
    // Counted from the first move this would be 0.8 seconds and the tooltip would show. Counted
    // from the move at 1.5 it is 0.3, and the next check, at 0.7, is past the wait.
    EXPECT_EQ(in.tooltipControl(1.8), 0u);
    EXPECT_EQ(in.tooltipControl(2.2), kButton);
    // Once shown, a move inside the control keeps it; a press hides it until the pointer
    // leaves and comes back.
    in.pointerMoved({100, 100}, screen.drawList(), 2.3);
    EXPECT_EQ(in.tooltipControl(2.3), kButton);
    in.pointerPressed({100, 100}, screen.drawList(), 2.4);
    in.pointerReleased({100, 100}, screen.drawList(), 2.5);
    // It is 1.5 seconds since the release, well beyond the wait, so the press must still be
    // holding the tooltip back.
    EXPECT_EQ(in.tooltipControl(4.0), 0u);
    in.pointerMoved({300, 300}, screen.drawList(), 4.0);
    // Coming back starts a new wait at 4.1, which is over by 4.9.
    in.pointerMoved({100, 100}, screen.drawList(), 4.1);
    EXPECT_EQ(in.tooltipControl(4.9), kButton);
}

TEST(TextFieldView, LongTextKeepsTheCaretInView) {
    const ViewId id = viewId("seed");
    TextFieldLook look;
    look.style.size = 14;
    TextFieldState state(64);
    state.setText("ION STORM OVER THE SKERRIES AT DAWN");
    // The screen is passed in so that each check below can use a new one; only state carries the
    // text and the caret from one to the next.
    auto frame = [&](Screen& screen) {
        layOut(
            screen,
            [&](Ui& ui) { textField(ui, id, state, look, true).frame(100, 20).padding(10); }, 0.1);
    };
    // The caret: the one caret-coloured bar; the text runs' left edge.
    auto caretX = [&](const Screen& screen) {
        for (const DrawCommand& d : screen.drawList().commands())
            if (d.kind == DrawKind::shape &&
                screen.tree().paint(d.paint).stops[0].color == look.caret)
                return d.transform.tx;
        return -1.f;
    };
    auto firstRunX = [&](const Screen& screen) {
        for (const DrawCommand& d : screen.drawList().commands())
            if (d.kind == DrawKind::text) return d.transform.tx;
        return -1.f;
    };
    // The field's box is x 10 ... 110.
    {
        Screen screen(testFonts());
        frame(screen);
        const float x = caretX(screen);
        EXPECT_GT(x, 10.f);
        // The whole width of the caret has to fit, not just its left edge; the 0.01 allows for
        // float rounding.
        EXPECT_LE(x + look.caretWidth, 110.f + 0.01f);
        EXPECT_GT(x + look.caretWidth, 109.f);  // the line is moved no further than needed
        EXPECT_LT(firstRunX(screen), 10.f);     // its start is cut off at the left
    }
    // The same state goes on, now with the caret at the start, so the line must move back until
    // its first run begins at the field's edge again.
    state.key(EditKey::home);
    {
        Screen screen(testFonts());
        frame(screen);
        EXPECT_FLOAT_EQ(caretX(screen), 10.f);
        EXPECT_FLOAT_EQ(firstRunX(screen), 10.f);
    }
    // A short text is never moved.
    state.setText("SV-1");
    {
        Screen screen(testFonts());
        frame(screen);
        EXPECT_FLOAT_EQ(firstRunX(screen), 10.f);
        EXPECT_GT(caretX(screen), 10.f);
    }
}

TEST(TextFieldView, CaretSelectionAndPlaceholder) {
    const ViewId id = viewId("seed");
    TextFieldLook look;
    look.placeholder = "SV-XXXXXXXX";
    // Fields of one case: the text to set, whether its last character gets selected, whether the
    // field has focus, and what should then be drawn.
    struct Case {
        const char* name;
        const char* text;
        bool selectLast, focused;
        // The line is drawn in parts, split at the caret or at the selection's ends. With the
        // caret after SV-12 the part behind it is empty but still drawn as a run.
        std::vector<std::string_view> runs;  // the text runs drawn, in order
        bool caret;                          // a caret-coloured bar is drawn
        bool selection;
    };
    const Case cases[] = {
        {"focused, caret at the end", "SV-12", false, true, {"SV-12", ""}, true, false},
        {"selection instead of a caret", "SV-12", true, true, {"SV-1", "2", ""}, false, true},
        {"unfocused: no caret", "SV-12", false, false, {"SV-12", ""}, false, false},
        {"empty shows the placeholder", "", false, true, {"SV-XXXXXXXX"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextFieldState state;
        state.setText(c.text);
        // Moving left with the selection held extends it from the end over one character, so SV-12
        // splits into SV-1, the selected 2 and an empty rest.
        if (c.selectLast) state.key(EditKey::left, true);
        Screen screen(testFonts());
        layOut(
            screen, [&](Ui& ui) { textField(ui, id, state, look, c.focused).frame(300, -1); }, 0.1);
        // A string_view does not own its characters, so the runs are compared while the screen is
        // still alive.
        std::vector<std::string_view> runs;
        bool caret = false, selection = false;
        for (const DrawCommand& d : screen.drawList().commands()) {
            // Text is sorted out first, so a run that happens to share a colour with the caret or
            // the selection is not taken for a bar.
            if (d.kind == DrawKind::text)
                runs.push_back(screen.tree().text(d.text));
            else if (screen.tree().paint(d.paint).stops[0].color == look.caret)
                caret = true;
            else if (screen.tree().paint(d.paint).stops[0].color == look.selection)
                selection = true;
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(caret, c.caret);
        EXPECT_EQ(selection, c.selection);
    }
}

TEST(Interaction, RelayoutUpdatesHoverUnderARestingPointer) {
    Screen screen(testFonts());
    // Captured by reference, so changing it moves the button in the next frame.
    float x = 100;
    auto frame = [&] {
        layOut(screen, [&](Ui& ui) {
            ui.color(Color::hex(1)).frame(40, 40).control(kButton).position(x, 100);
        });
    };
    frame();
    screen.interaction().pointerMoved({100, 100}, screen.drawList(), 0);
    EXPECT_TRUE(screen.interaction().hovered(kButton));
    x = 400;  // the button moved away from the pointer
    // No pointer event is sent. The layout itself must test the last position, 100, against the
    // button, which now covers x 380 to 420.
    frame();
    EXPECT_FALSE(screen.interaction().hovered(kButton));
}

TEST(Interaction, HoverEndsWhenThePointerLeavesTheWindow) {
    Screen screen(testFonts());
    int hoveredFrames = 0;
    auto frame = [&] {
        layOut(screen, [&](Ui& ui) {
            // Asked while the views are being built, before this frame's control is laid out, so
            // the answer comes from earlier frames and events.
            if (ui.hovered(kButton)) ++hoveredFrames;
            ui.color(Color::hex(1)).frame(40, 40).control(kButton).position(100, 100);
        });
    };
    frame();
    Interaction& in = screen.interaction();
    in.pointerMoved({100, 100}, screen.drawList(), 0);
    frame();
    EXPECT_EQ(hoveredFrames, 1);
    // The window's leave event: nothing stays hovered, and a new layout does not hover the
    // control again under the last known position.
    in.pointerLeft();
    EXPECT_FALSE(in.hovered(kButton));
    // Two frames, because a hover wrongly restored by the first layout would only be seen by the
    // builder of the second.
    frame();
    frame();
    EXPECT_EQ(hoveredFrames, 1);
    EXPECT_FALSE(in.pointerInside());
    // Coming back in hovers again.
    in.pointerMoved({100, 100}, screen.drawList(), 0);
    frame();
    EXPECT_EQ(hoveredFrames, 2);
}

TEST(Interaction, WheelScrollsTheViewUnderThePointer) {
    Screen screen(testFonts());
    const ViewId log = viewId("log");
    // The node index of the stack inside the scroll view, set again by each build because the tree
    // is rebuilt.
    std::int32_t content = -1;
    auto frame = [&] {
        layOut(screen, [&](Ui& ui) {
            ui.scroll(log, [&] {
                  content = ui.vstack(0, HAlign::leading, [&] {
                                  for (int i = 0; i < 10; ++i)
                                      ui.color(Color::hex(0x222222)).frame(100, 30);
                              }).node();
              }).frame(200, 100, Alignment::topLeading());
        });
    };
    frame();
    // The scroll view covers 200 x 100 at the top left, so 500, 500 is outside and the wheel step
    // is left to others.
    EXPECT_FALSE(screen.interaction().scrolled({500, 500}, 40, screen.drawList()));
    EXPECT_TRUE(screen.interaction().scrolled({50, 50}, 40, screen.drawList()));
    frame();
    // The content moves against the offset: scrolled by 40, its top lies at -40.
    EXPECT_FLOAT_EQ(screen.tree().node(content).frame.y, -40);
    EXPECT_TRUE(screen.interaction().scrolled({50, 50}, -1000, screen.drawList()));
    frame();
    EXPECT_FLOAT_EQ(screen.tree().node(content).frame.y, 0);
    // 300 of content in 100: the offset stops at 200, and scrolling back after running past the
    // end moves at once.
    screen.interaction().scrolled({50, 50}, 1000, screen.drawList());
    frame();
    EXPECT_FLOAT_EQ(screen.tree().node(content).frame.y, -200);
    // Must count from the stopped offset: 200 - 40 = 160. Counted from a stored 1000 the content
    // would stay at -200.
    screen.interaction().scrolled({50, 50}, -40, screen.drawList());
    frame();
    EXPECT_FLOAT_EQ(screen.tree().node(content).frame.y, -160);
    // Put back at the top, as a panel does when it opens.
    layOut(screen, [&](Ui& ui) {
        // Set ahead of the scroll view in the same build, so this very layout already places the
        // content at the top.
        ui.setScrollOffset(log, 0);
        ui.scroll(log, [&] {
              content = ui.vstack(0, HAlign::leading, [&] {
                              for (int i = 0; i < 10; ++i)
                                  ui.color(Color::hex(0x222222)).frame(100, 30);
                          }).node();
          }).frame(200, 100, Alignment::topLeading());
    });
    EXPECT_FLOAT_EQ(screen.tree().node(content).frame.y, 0);
}

TEST(Screen, UnchangedFrameKeepsItsDrawingAndAllocatesNothing) {
    Screen screen(testFonts());
    int score = 120;
    auto frame = [&](double now) {
        // Calls update directly because its result is what is tested: whether the frame changed
        // the drawing.
        return screen.update({1280, 720}, Transform{}, now, false, [&](Ui& ui) {
            // Room for any 32-bit int with its sign and the closing zero. A buffer on the stack
            // keeps the builder from adding allocations to the count.
            char buf[16];
            std::snprintf(buf, sizeof buf, "%06d", score);
            ui.vstack(
                  4, HAlign::leading,
                  [&] {
                      TextStyle st;
                      st.size = 22;
                      ui.text("SCORE", st);
                      ui.text(buf, st).shadow(Color::hex(0x8FE2FF), 12);
                      ui.hstack(8, VAlign::center, [&] {
                          for (int i = 0; i < 20; ++i)
                              ui.color(Color::hex(0x102234)).frame(10, 10).control(viewId("b", i));
                      });
                  })
                .padding(20)
                .background(Shape::rounded(20), Paint::solid(Color::hex(0x07111E, 0.96f)));
        });
    };
    EXPECT_TRUE(frame(0));
    std::uint64_t revision = screen.revision();
    // Runs ahead of the count, so memory first taken on by a repeated frame is not charged to the
    // frame measured below.
    frame(0.016);
    {
        // Counts within this block only. The frame inside it differs from the last one in nothing
        // but its time, which must not count as a change.
        testing::AllocationScope scope;
        EXPECT_FALSE(frame(0.033));
        EXPECT_EQ(scope.count(), 0u);
    }
    EXPECT_EQ(screen.revision(), revision);
    // One digit changes, 000120 to 000121, and that alone must give a new drawing and a higher
    // revision.
    score = 121;
    EXPECT_TRUE(frame(0.05));
    EXPECT_GT(screen.revision(), revision);
}

}  // namespace
}  // namespace skerryvale::ui
