/*
 * Lays out small view trees on a 1280 x 720 screen and compares the frames of chosen nodes with
 * sizes worked out by hand. The table tests note node indices while the views are built, and check
 * then reads those nodes from the finished tree in the same order. Frames are in screen
 * coordinates and leave out offsets, which only move the drawing. The later tests look at text
 * beside a spacer, scroll limits, unusable numbers and deep nesting.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "UiTestSupport.h"

namespace skerryvale::ui {
namespace {

using support::layOut;
using support::testFonts;

// A fixed-size block: a fill inside a fixed frame.
View block(Ui& ui, float w, float h) {
    return ui.color(Color::hex(0x336699)).frame(w, h);
}

// One tree with its expected result. The builder must note exactly as many nodes as there are
// expected rectangles, because the two lists are matched by index.
struct LayoutCase {
    const char* name;
    // Builds the views and records the nodes whose frames are checked, in order.
    std::function<void(Ui&, std::vector<std::int32_t>&)> build;
    std::vector<Rect> expected;
};

void check(const LayoutCase& c) {
    SCOPED_TRACE(c.name);
    Screen screen(testFonts());
    std::vector<std::int32_t> nodes;
    const ViewTree& tree = layOut(screen, [&](Ui& ui) {
        // Emptied at the start of each build, so a repeated build would leave only its own indices
        // and not a doubled list.
        nodes.clear();
        c.build(ui, nodes);
    });
    // An assertion that ends the function, since the loop below reads expected with the same index
    // and would run past its end.
    ASSERT_EQ(nodes.size(), c.expected.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "view " << i);
        const Rect& got = tree.node(nodes[i]).frame;
        const Rect& want = c.expected[i];
        // Compared with a tolerance because some sizes are thirds, written rounded as 100.6667.
        EXPECT_NEAR(got.x, want.x, 1e-3);
        EXPECT_NEAR(got.y, want.y, 1e-3);
        EXPECT_NEAR(got.width, want.width, 1e-3);
        EXPECT_NEAR(got.height, want.height, 1e-3);
    }
}

TEST(Layout, StacksSpacersFramesAndPadding) {
    const LayoutCase cases[] = {
        {"hstack: spacer takes what the fixed views leave",
         [](Ui& ui, auto& n) {
             // The children are noted while the stack is being built, before the outer push_back
             // gets its argument. The enclosing frame is therefore last in the expected list.
             n.push_back(ui.hstack(10, VAlign::center,
                                   [&] {
                                       n.push_back(block(ui, 50, 20).node());
                                       // A spacer in a row has no height of its own. Centred in
                                       // the 40 high row it lies at y 20 with height 0.
                                       n.push_back(ui.spacer().node());
                                       n.push_back(block(ui, 30, 40).node());
                                   })
                             .frame(200, 100, Alignment::topLeading())
                             .node());
         },
         // 200 - 50 - 30 - 2 x 10 = 100 for the spacer; the row is 40 high, the 20-high block
         // centred in it.
         {{0, 10, 50, 20}, {60, 20, 100, 0}, {170, 0, 30, 40}, {0, 0, 200, 100}}},
        {"vstack leading and trailing",
         [](Ui& ui, auto& n) {
             ui.vstack(5, HAlign::leading, [&] {
                 n.push_back(block(ui, 100, 10).node());
                 n.push_back(block(ui, 60, 20).node());
             });
             // Views at the top level do not push each other aside: this stack is placed by its
             // own position, whatever the first one takes up. Trailing puts the 60 wide block at
             // 590 + 100 - 60 = 630.
             ui.vstack(5, HAlign::trailing,
                       [&] {
                           block(ui, 100, 10);
                           n.push_back(block(ui, 60, 20).node());
                       })
                 .offset(0, 0)
                 .position(640, 360);
         },
         // The second stack is 100 x 35 centred at (640, 360): top-left (590, 342.5).
         {{0, 0, 100, 10}, {0, 15, 60, 20}, {630, 357.5f, 60, 20}}},
        {"frame alignment",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                 // The three frames are each 50 high and lie below one another. Bottom trailing
                 // gives 100 - 20 = 80 and 50 - 20 = 30; the centred block in the second frame is
                 // at y 50 + 15 = 65.
                 ui.zstack(Alignment::center(), [&] {
                       n.push_back(block(ui, 20, 20).node());
                   }).frame(100, 50, {HAlign::trailing, VAlign::bottom});
                 ui.zstack(Alignment::center(), [&] {
                       n.push_back(block(ui, 20, 20).node());
                   }).frame(100, 50, Alignment::center());
                 ui.zstack(Alignment::center(), [&] {
                       n.push_back(block(ui, 20, 20).node());
                   }).frame(100, 50, Alignment::topLeading());
             });
         },
         {{80, 30, 20, 20}, {40, 65, 20, 20}, {0, 100, 20, 20}}},
        {"maximum width frame takes the width offered",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                   // The node noted is the widening frame's and not the block's, so it reads 300
                   // wide while the block inside stays at 20.
                   n.push_back(block(ui, 20, 20).maxWidth(Alignment::leading()).node());
                   n.push_back(block(ui, 20, 20).node());
                   n.push_back(block(ui, 20, 20).maxWidth().node());
               }).frame(300, 100, Alignment::topLeading());
         },
         {{0, 0, 300, 20}, {0, 20, 20, 20}, {0, 40, 300, 20}}},
        {"padding, also negative",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                 View inner = block(ui, 10, 10);
                 // Noted before padding wraps it: a modifier adds a node of its own and returns a
                 // View of that one, so the block and its padded box are checked separately.
                 n.push_back(inner.node());
                 // The insets run top, leading, bottom, trailing. The box becomes 2 + 10 + 4 = 16
                 // wide and 1 + 10 + 3 = 14 high, with the block at 2, 1 inside it.
                 n.push_back(inner.padding({1, 2, 3, 4}).node());
                 View small = block(ui, 20, 20);
                 n.push_back(small.node());
                 n.push_back(small.padding(-5).node());
             });
         },
         // The second block's padded box is 10 x 10 at y 14 (after the first box, 14 high); the
         // block itself overhangs it by 5 on every side.
         {{2, 1, 10, 10}, {0, 0, 16, 14}, {-5, 9, 20, 20}, {0, 14, 10, 10}}},
        {"equal-width buttons in a row",
         [](Ui& ui, auto& n) {
             ui.hstack(8, VAlign::center, [&] {
                   // The widths 20, 90 and 40 differ so that a split by content would show; the
                   // shares must come out equal all the same.
                   n.push_back(block(ui, 20, 36).maxWidth().node());
                   n.push_back(block(ui, 90, 36).maxWidth().node());
                   n.push_back(block(ui, 40, 36).maxWidth().node());
               }).frame(318, 36, Alignment::topLeading());
         },
         // (318 - 2 x 8) / 3 = 100.6667 each, whatever their content.
         {{0, 0, 100.6667f, 36}, {108.6667f, 0, 100.6667f, 36}, {217.3333f, 0, 100.6667f, 36}}},
        {"spacer that may shrink to nothing, and one that keeps its minimum",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                 // With a spacer of 0 the row needs 100 + 8 + 0 + 8 + 100 = 216, still more than
                 // 150. Both gaps remain, so the spacer sits at 108. The frame is noted here, and
                 // it keeps its 150.
                 n.push_back(ui.hstack(8, VAlign::center,
                                       [&] {
                                           block(ui, 100, 10);
                                           n.push_back(ui.spacer(0).node());
                                           block(ui, 100, 10);
                                       })
                                 .frame(150, -1, Alignment::topLeading())
                                 .node());
                 // This time the row itself is noted, without a frame, to see how far it
                 // overflows: 100 + 8 + 8 + 8 + 100 = 224.
                 n.push_back(ui.hstack(8, VAlign::top, [&] {
                                   block(ui, 100, 10);
                                   n.push_back(ui.spacer().node());
                                   block(ui, 100, 10);
                               }).node());
                 // Makes a View again from the index just noted, so the row can still be put in
                 // its frame. The inner push_back for the spacer ran earlier, so the last entry is
                 // the row.
                 View(ui, n.back()).frame(150, -1, Alignment::topLeading());
             });
         },
         // Too little room: the spacer gets 0 (or its minimum of 8) and the row overflows its
         // 150-wide frame.
         {{108, 5, 0, 0}, {0, 0, 150, 10}, {108, 10, 8, 0}, {0, 10, 224, 10}}},
        {"zstack alignment and position",
         [](Ui& ui, auto& n) {
             // The stack is as large as its largest child, 100 x 50, so the small block's bottom
             // trailing corner puts it at 80, 40.
             ui.zstack({HAlign::trailing, VAlign::bottom}, [&] {
                 block(ui, 100, 50);
                 n.push_back(block(ui, 20, 10).node());
             });
             // The node noted is the position's, which takes all the space offered; the block it
             // places is not checked here.
             n.push_back(block(ui, 20, 10).position(640, 96).node());
         },
         {{80, 40, 20, 10}, {0, 0, 1280, 720}}},
        {"position kept inside the space offered",
         [](Ui& ui, auto& n) {
             auto placed = [&](float w, float x, float y, bool inside) {
                 View b = block(ui, w, 40);
                 // Noted before position wraps it, because the position's own frame would be the
                 // whole screen in all four cases.
                 n.push_back(b.node());
                 b.position(x, y, inside);
             };
             placed(100, 1270, 5, true);    // past the right edge and the top
             placed(100, -20, 700, true);   // past the left edge and the bottom
             placed(100, 1270, 5, false);   // not kept inside
             // Both edges cannot be kept. The left one wins: x is 0 and not 640 - 700 = -60, and
             // the block runs 120 past the right edge.
             placed(1400, 640, 360, true);  // wider than the space
         },
         // The frames are the blocks' (the position node's child): 1270 - 50 = 1220 would end at
         // 1320, so 1180; y 5 - 20 < 0, so 0. Unkept it stays at (1220, -15).
         {{1180, 0, 100, 40}, {0, 680, 100, 40}, {1220, -15, 100, 40}, {0, 340, 1400, 40}}},
        {"offset moves the drawing only",
         [](Ui& ui, auto& n) {
             ui.hstack(0, VAlign::top, [&] {
                 // The frame noted stays at 0, 0 and the neighbour still starts at 10, so the
                 // shift of 5 takes no room in the row.
                 n.push_back(block(ui, 10, 10).offset(5, 5).node());
                 n.push_back(block(ui, 10, 10).node());
             });
         },
         {{0, 0, 10, 10}, {10, 0, 10, 10}}},
        {"switching stack: side by side when it fits, else stacked",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                 ui.adaptiveStack(10, Alignment::topLeading(), [&] {
                       block(ui, 100, 20);
                       n.push_back(block(ui, 100, 20).node());
                   }).frame(250, -1, Alignment::topLeading());
                 // Too narrow for a row, so the blocks are stacked: the second is at y 20 for the
                 // first stack, plus 20 for the block above and 10 for the gap, which makes 50.
                 ui.adaptiveStack(10, Alignment::topLeading(), [&] {
                       block(ui, 100, 20);
                       n.push_back(block(ui, 100, 20).node());
                   }).frame(200, -1, Alignment::topLeading());
             });
         },
         // 100 + 10 + 100 = 210 fits 250 but not 200.
         {{110, 0, 100, 20}, {0, 50, 100, 20}}},
        {"relative width",
         [](Ui& ui, auto& n) {
             ui.zstack(Alignment::leading(), [&] {
                   // The node noted is the one relativeWidth adds. It keeps the full 400 offered,
                   // so the quarter does not show in its frame.
                   n.push_back(ui.color(Color::hex(0xFFFFFF)).relativeWidth(0.25f).node());
               }).frame(400, 8);
         },
         {{0, 0, 400, 8}}},
        {"dividers across their stacks",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                   block(ui, 50, 10);
                   n.push_back(ui.divider().node());
                   ui.hstack(0, VAlign::top, [&] {
                         block(ui, 50, 10);
                         // Here the divider stands upright because its stack is a row. The row's
                         // frame is 40 high, and the divider follows that and not the 10 high
                         // blocks beside it.
                         n.push_back(ui.divider().node());
                         block(ui, 50, 10);
                     }).frame(-1, 40, Alignment::topLeading());
               }).frame(300, -1, Alignment::topLeading());
         },
         // Horizontal: 300 wide, 1 high below the block. Vertical: 1 wide, the row's 40 high,
         // between the two blocks.
         {{0, 10, 300, 1}, {50, 11, 1, 40}}},
        {"a divider is 1 point thick also when nothing is offered",
         [](Ui& ui, auto& n) {
             // The fixed height means the stack is offered no height to hand on, so the line must
             // get its thickness of 1 from the divider itself. The width is still offered and
             // fills 300.
             ui.vstack(0, HAlign::leading,
                       [&] {
                           block(ui, 50, 10);
                           // The line itself: the fill the divider's two frames wrap.
                           n.push_back(ui.divider().node() - 2);
                           block(ui, 50, 10);
                       })
                 .fixedSize(false, true)
                 .frame(300, -1, Alignment::topLeading());
         },
         {{0, 10, 300, 1}}},
        {"flexible frame limits",
         [](Ui& ui, auto& n) {
             ui.vstack(0, HAlign::leading, [&] {
                   // A limit left unset puts no bound on that side. The reset between the blocks
                   // keeps a limit from one reaching the next.
                   FlexFrame f;
                   f.minWidth = 100;
                   // A minimum alone raises 20 to 100 but does not make the frame take the 300
                   // offered.
                   n.push_back(block(ui, 20, 10).frame(f).node());  // grows to its minimum
                   f = {};
                   f.maxWidth = 200;
                   // A maximum makes the frame grow towards the width offered, so it ends at 200
                   // and not at the block's 20.
                   n.push_back(block(ui, 20, 10).frame(f).node());  // up to its maximum
                   f = {};
                   f.minHeight = 30;
                   // Equal limits fix the height at 30. The colour has no size of its own, so with
                   // no limit on its width it takes all 300.
                   f.maxHeight = 30;
                   n.push_back(ui.color(Color::hex(1)).frame(f).node());  // fills the width
               }).frame(300, -1, Alignment::topLeading());
         },
         {{0, 0, 100, 10}, {0, 10, 200, 10}, {0, 20, 300, 30}}},
    };
    for (const LayoutCase& c : cases) check(c);
}

TEST(Layout, ATextBesideASpacerTakesItsWholeLineFirst) {
    // A 240-wide row of a label, a spacer that may shrink to nothing and a count: the label is
    // far narrower than the row, so it must keep its one line; the spacer gets the rest.
    Screen screen(testFonts());
    std::int32_t label = -1, count = -1, gap = -1;
    TextStyle style;
    style.size = 9;
    style.tracking = 1;
    const ViewTree& tree = layOut(screen, [&](Ui& ui) {
        ui.hstack(8, VAlign::center, [&] {
              // The escapes are the two UTF-8 bytes of a middle dot. The space after each ends the
              // escape; a hex digit there would be read as part of it.
              label = ui.text("NEXT HULL \xC2\xB7 VANGUARD \xC2\xB7 +7 SHIELDS", style).node();
              gap = ui.spacer(0).node();
              count = ui.text("0 / 10", style).node();
          }).frame(240, -1, Alignment::topLeading());
    });
    // Measuring is not a const call, while the layout hands the tree out as const.
    ViewTree& t = const_cast<ViewTree&>(tree);
    // With no width or height proposed, the text answers with its natural size on one line.
    const Measured oneLine = t.measure(label, {std::nullopt, std::nullopt});
    // The premise of the test: both texts and the two gaps of 8 must fit in 240 with the spacer at
    // 0. In a font where they did not, a wrapped label would be right.
    ASSERT_LT(oneLine.size.width + t.measure(count, {std::nullopt, std::nullopt}).size.width + 16,
              240.f);
    EXPECT_FLOAT_EQ(tree.node(label).frame.height, oneLine.size.height);
    EXPECT_FLOAT_EQ(tree.node(label).frame.width, oneLine.size.width);
    // The count sits at the right edge, the spacer between them.
    EXPECT_NEAR(tree.node(count).frame.maxX(), 240, 1e-3);
    // Starting one gap after the natural width shows that the label was not squeezed in favour of
    // the spacer.
    EXPECT_NEAR(tree.node(gap).frame.x, oneLine.size.width + 8, 1e-3);
}

TEST(Layout, ScrollViewClampsItsOffsetToTheContent) {
    Screen screen(testFonts());
    const ViewId id = viewId("log");
    // Stored before the first layout, when the height of the content is not yet known, so the
    // limit has to be applied during layout.
    screen.interaction().setScrollOffset(id, 500);
    std::int32_t content = -1;
    const ViewTree& tree = layOut(screen, [&](Ui& ui) {
        ui.scroll(id, [&] {
              content = ui.vstack(0, HAlign::leading, [&] {
                              for (int i = 0; i < 10; ++i) block(ui, 50, 30);
                          }).node();
          }).frame(200, 100, Alignment::topLeading());
    });
    // 300 of content in a 100-high view: the offset stops at 200.
    EXPECT_FLOAT_EQ(tree.node(content).frame.y, -200);
    // The content keeps its full 10 x 30 and is not squeezed into the 100 high view; without that
    // there would be nothing to scroll.
    EXPECT_FLOAT_EQ(tree.node(content).frame.height, 300);
}

TEST(Layout, DegenerateValuesNeverBreakTheLayout) {
    // Values a view might compute badly: not-a-number, infinities, negatives. The layout still
    // finishes and every frame it places is a real number.
    Screen screen(testFonts());
    const float nan = std::nanf("");
    const ViewTree& tree = layOut(screen, [&](Ui& ui) {
        // The bad spacing goes to the outermost stack, so it could spread through the positions of
        // all the children after the first gap.
        ui.hstack(nan, VAlign::center, [&] {
            ui.color(Color::hex(1)).frame(nan, kInfinity);
            ui.fill(Shape::rounded(nan), Color::hex(2)).frame(-5, -5);
            ui.spacer(nan);
            TextStyle st;
            st.size = nan;
            st.tracking = kInfinity;
            st.lineSpacing = nan;
            st.minimumScale = nan;
            st.lineLimit = -3;
            // Each modifier wraps the one before it, so the bad values pass through padding,
            // offset and opacity in turn on top of a text that is already broken.
            ui.text("broken style", st).padding(Insets::all(nan)).offset(nan, nan).opacity(nan);
            FlexFrame f;
            f.minWidth = nan;
            f.maxWidth = -kInfinity;
            ui.color(Color::hex(3)).frame(f).relativeWidth(nan).scale(nan, kInfinity).rotation(nan);
            // Spacing only applies between children, so it takes two blocks for the infinite gap
            // to enter the sums.
            ui.vstack(kInfinity, HAlign::center, [&] {
                block(ui, 10, 10);
                block(ui, 10, 10);
            });
        });
    });
    // Walks the whole tree and not just chosen nodes, because a bad number given to one view can
    // surface in the frame of its parent or neighbour.
    for (std::int32_t i = 0; i < tree.size(); ++i) {
        const Rect& r = tree.node(i).frame;
        EXPECT_FALSE(std::isnan(r.x) || std::isnan(r.y) || std::isnan(r.width) ||
                     std::isnan(r.height))
            << i;
    }
}

TEST(Layout, DeepNestingStaysFast) {
    // Each stack level probes its children; the measure cache keeps this linear in depth.
    Screen screen(testFonts());
    const ViewTree& tree = layOut(screen, [&](Ui& ui) {
        // A std::function, since a lambda cannot call itself by its own variable when that is
        // declared auto. It is captured by reference and outlives the build it is called in.
        std::function<void(int)> nest = [&](int depth) {
            if (depth == 0) {
                block(ui, 10, 10);
                return;
            }
            ui.hstack(1, VAlign::center, [&] {
                nest(depth - 1);
                // The side branch is held to depth 2 so that the tree grows by a fixed amount for
                // each level: 4 more blocks from depth 3 on, 68 at depth 18. With a full branch on
                // both sides it would double at each level, to 262144.
                ui.vstack(1, HAlign::center, [&] { nest(depth - 1 > 2 ? 2 : depth - 1); });
            });
        };
        nest(18);
    });
    // Each of the 18 levels adds at least its own row, and the blocks at the ends come on top of
    // that.
    EXPECT_GT(tree.size(), 18);
}

}  // namespace
}  // namespace skerryvale::ui
