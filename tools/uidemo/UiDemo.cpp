/*
 * Builds one 1280 by 720 page that shows the view kit's text, buttons, bars, shapes, animation and
 * input side by side. buildUiDemo lays out a title row and, below it, three panels; the first is
 * fixed, while the other two also read and change the caller's UiDemoState. Click count, bar
 * fraction, field focus and seed text live in that state, so the caller has to pass the same
 * object to each build for them to last.
 */
#include "UiDemo.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetLine.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"
#include "platform/ui/TextFieldView.h"

namespace skerryvale::tools {
namespace {

using namespace ui;

// Gives the section titles one shared style, so a change here reaches all the panels.
void heading(Ui& ui, const char* text) {
    CabinetText{text, 11, 0x93A8C0, 2, false, false}.view(ui);
}

// Padding comes first so that the backdrop covers the 16-point margin as well. Background, clip
// and border repeat the radius of 14; a different value in one of them would make the corners
// disagree.
View panel(Ui& ui, View content) {
    (void)ui;
    return content.padding(Insets::all(16))
        .background(Shape::rounded(14), Paint::linear(Color::hex(0x142B3D, 0.94f),
                                                      Color::hex(0x07111E, 0.96f), {0, 0}, {1, 1}))
        .clip(Shape::rounded(14))
        .border(Shape::rounded(14), Color::hex(0x9CBED2, 0.27f), 1);
}

void faces(Ui& ui) {
    panel(ui, ui.vstack(6, HAlign::leading, [&] {
        heading(ui, "TEXT FACES");
        // The last two arguments choose the face: the first switches between the two families, the
        // second asks for the heavier weight. The labels spell out the expected face, so a wrong
        // one can be spotted on the page.
        CabinetText{"Oxanium-SemiBold 22", 22, 0xEEF6FF, 0, true, true}.view(ui);
        CabinetText{"Oxanium-Medium 22", 22, 0xEEF6FF, 0, true, false}.view(ui);
        CabinetText{"BaiJamjuree-Regular 22", 22, 0xEEF6FF, 0, false, false}.view(ui);
        CabinetText{"TRACKING 9 \xC2\xB7 WARNING", 12, 0xFF6A58, 9, true, true}.view(ui);
        CabinetText{"tracking -0.5 body", 15, 0xADC4D5, -0.5f, false, false}.view(ui);
        // The literal is split before the 5 because a hex escape takes in every hex digit that
        // follows: "\x975" would be one escape, too large for a char, instead of the
        // multiplication sign and a 5.
        CabinetText{
            "Symbols \xE2\x9B\xB6 \xE2\x91\x82 \xE2\x8C\x96 \xE2\x9F\x90 \xE2\x9F\xA1 \xC3\x97"
            "5",
            17,
            0x70E7FF,
            1,
            true,
            false}
            .view(ui);
        // The fixed width of 300 forces the wrap, and the height of -1 leaves the height to the
        // text. In the view options, 6 is the line spacing and 0 sets no line limit.
        CabinetText{
            "A longer description that wraps at the width the card offers, centred line by "
            "line, with extra line spacing of six points.",
            15,
            0xADC4D5,
            0,
            false,
            false}
            .view(ui, {6, 0, 1, HAlign::center, false})
            .frame(300, -1);
        CabinetText{"A line limit of one truncates what does not fit in the offered width",
                    13,
                    0x899FB5,
                    0,
                    false,
                    false}
            .view(ui, {0, 1, 1, HAlign::leading, false})
            .frame(300, -1, Alignment::leading());
        // With a limit of one line and a smallest scale of 0.8, the 15-point text may shrink to 12
        // points to fit the 300 offered.
        CabinetText{"SCALED TO FIT DOWN TO 0.8 OF ITS SIZE", 15, 0xB6CDDD, 1, true, false}
            .view(ui, {0, 1, 0.8f, HAlign::leading, false})
            .frame(300, -1, Alignment::leading());
        CabinetText{"Quit & start over", 13, 0xA6B9C8, 0, false, false}.view(
            ui, {0, 0, 1, HAlign::leading, true});
    }));
}

void blocks(Ui& ui, UiDemoState& s) {
    panel(ui, ui.vstack(10, HAlign::leading, [&] {
                    heading(ui, "CABINET PRIMARY");
                    // The fixed text takes 18 bytes, as the middle dot is two in UTF-8. The
                    // longest int adds 11 and the terminator one, 30 in all, so 40 is enough.
                    char title[40];
                    std::snprintf(title, sizeof title, "LAUNCH \xC2\xB7 CLICKED %d", s.clicks);
                    // The title is formatted before the action can run, so a click shows its new
                    // count at the next build.
                    CabinetPrimary::view(ui, viewId("demo.primary"), title, [&] { ++s.clicks; });
                    // Shows the button in its disabled state. Its action is empty, so it has no
                    // effect on the state in any case.
                    CabinetPrimary::view(
                        ui, viewId("demo.disabled"), "LOADING FLIGHT SYSTEMS\xE2\x80\xA6", [] {},
                        false);
                    // Draws only the button's face, with the hover look passed in rather than
                    // taken from the pointer, so the look can be checked without a mouse.
                    CabinetPrimary::face(ui, viewId("demo.hover"), "ALWAYS HOVERED", true, true);
                    heading(ui, "CABINET LINE");
                    // Beside 0, 0.5 and 1 the list holds -0.5 and 1.7, to show what the bar does
                    // with values outside 0 to 1. The caller's own fraction comes last.
                    for (double f : {0.0, 0.5, 1.0, -0.5, 1.7, s.fraction}) {
                        ui.hstack(8, VAlign::center, [&] {
                            char label[16];
                            std::snprintf(label, sizeof label, "%.2f", f);
                            // The fixed label width of 40 makes the bars start at the same place,
                            // though "-0.50" is longer than "0.50".
                            CabinetText{label, 11, 0x8CADC4, 0, true, false}.view(ui).frame(
                                40, -1, Alignment::leading());
                            CabinetLine{f, 5, 0xD85336, 0xFFBF85, 0x1C1528}.view(ui);
                        });
                    }
                    CabinetLine{s.fraction, 3, 0x4B9CE2, 0x92EFFF, 0x1E3346}.view(ui);
                }).frame(318, -1));
}

void shapes(Ui& ui, UiDemoState& s) {
    panel(ui, ui.vstack(12, HAlign::leading, [&] {
        heading(ui, "SHAPES, PAINTS, SHADOWS");
        ui.hstack(14, VAlign::center, [&] {
            ui.fill(Shape::rounded(10), Color::hex(0xB8E9FF)).frame(60, 40);
            ui.fill(Shape::capsule(), Color::hex(0x173149)).frame(70, 26);
            ui.fill(Shape::circle(), Color::hex(0x70E7FF))
                .frame(32, 32)
                .shadow(Color::hex(0x70E7FF, 0.8f), 14);
            ui.stroke(Shape::rounded(8), Paint::solid(Color::hex(0x70E7FF)), 2, true).frame(60, 36);
            ui.stroke(Shape::capsule(), Paint::solid(Color::hex(0x98FFAE, 0.45f)), 1, false)
                .frame(60, 22);
        });
        ui.hstack(14, VAlign::center, [&] {
            // The stops mirror each other around 0.5: clear at both ends, an alpha of about 0.15
            // (38/255) at 0.22 and 0.78, and 0.2 in the middle. Moving one stop means moving its
            // partner.
            const GradientStop band[] = {{Color::clear(), 0},
                                         {Color::hex(0xFF2B2B, 38 / 255.f), 0.22f},
                                         {Color::hex(0xFF2B2B, 0.2f), 0.5f},
                                         {Color::hex(0xFF2B2B, 38 / 255.f), 0.78f},
                                         {Color::clear(), 1}};
            ui.fill(Shape::rect(), Paint::linear(band, {0, 0.5f}, {1, 0.5f})).frame(160, 40);
            // Clear up to 0.7 and red at 1, so the colour gathers at the rim and the middle stays
            // see-through.
            const GradientStop ring[] = {{Color::clear(), 0.7f},
                                         {Color::hex(0xFF2838, 0.6f), 1.0f}};
            ui.fill(Shape::rect(), Paint::radialOfBox(ring, {0.5f, 0.5f}, 0, 1, {0.425f, 0.4f}))
                .frame(120, 60);
            ui.fill(Shape::rounded(6), Color::hex(0x101421, 0.92f))
                .frame(80, 30)
                .shadow(Color::hex(0x000000, 0.33f), 25, 0, 15);
        });
        // An animated pulse (reduce motion rests it) and a rotation.
        double pulse =
            ui.animator().pulse(viewId("demo.pulse"), 0.45, 1.0, 0.55, Curve::easeInOut());
        // Has its own id, apart from the pulse above, so that the two animations keep separate
        // progress.
        double turn = ui.animator().pulse(viewId("demo.turn"), 0, 1, 2.0, Curve::linear());
        ui.hstack(14, VAlign::center, [&] {
            ui.fill(Shape::capsule(), Paint::linear(Color::hex(0xFF9D4A), Color::hex(0xFFE7A8)))
                .frame(120, 5)
                .shadow(Color::hex(0xFFAE5C), 9)
                .opacity(static_cast<float>(pulse));
            // The factor turns 0 to 1 into 0 to half a turn in radians. A square looks the same
            // after half a turn, so both ends of the range match.
            ui.fill(Shape::rounded(3), Color::hex(0x70E7FF))
                .frame(24, 24)
                .rotation(static_cast<float>(turn * 3.14159));
            // The literal is split for the same reason as in the symbols line: 4 is a hex digit
            // too. The scale follows the pulse, from 1.135 at 0.45 to 1.3 at 1, and is anchored at
            // the {1, 0} corner, so the text grows away from it.
            CabinetText{
                "\xC3\x97"
                "4",
                15,
                0xFFD08A,
                0.5f,
                true,
                true}
                .view(ui)
                .shadow(Color::hex(0xFF9D4A, 0.6f), 10)
                .scale(static_cast<float>(1 + 0.3 * pulse), static_cast<float>(1 + 0.3 * pulse),
                       {1, 0});
        });
        heading(ui, "TEXT FIELD AND SCROLL VIEW");
        // The click test and the field must use the same id, or a click on the field would not set
        // the focus flag.
        const ViewId field = viewId("demo.seed");
        // Asked before the field is drawn, so the field and its border colour already show the
        // focus in this build.
        if (ui.clicked(field)) s.seedFocused = true;
        TextFieldLook look;
        // Only the style is taken from this CabinetText, so its text stays empty.
        look.style = CabinetText{"", 14, 0xEEF6FF, 1, true, false}.style();
        look.placeholder = "SV-XXXXXXXX or a phrase";
        textField(ui, field, s.seed, look, s.seedFocused)
            .padding(Insets::sym(10, 6))
            .frame(300, -1)
            .background(Shape::rounded(8), Paint::solid(Color::hex(0x102234, 0.9f)))
            .border(Shape::rounded(8), Color::hex(s.seedFocused ? 0x70E7FF : 0x6285A0, 0.6f), 1);
        // Fourteen rows of 13-point text with gaps of 4 need at least 234 points, far more than
        // the 90 of the frame, so there is always something to scroll.
        ui.scroll(viewId("demo.log"),
                  [&] {
                      ui.vstack(4, HAlign::leading,
                                [&] {
                                    for (int i = 1; i <= 14; ++i) {
                                        char line[48];
                                        std::snprintf(line, sizeof line,
                                                      "Flight log entry %02d \xC2\xB7 scroll me",
                                                      i);
                                        CabinetText{line, 13, 0xADC4D5, 0, false, false}.view(ui);
                                    }
                                })
                          .padding(Insets::sym(8, 4))
                          .maxWidth(Alignment::leading());
                  })
            .frame(300, 90, Alignment::topLeading())
            .background(Shape::rounded(8), Paint::solid(Color::hex(0x07111E, 0.8f)));
        ui.hstack(8, VAlign::center, [&] {
              // The first letter tells the two ids apart, C and P. Another label starting with
              // either letter would share an id with an existing button.
              for (const char* t : {"Challenges", "Practice S30"})
                  CabinetText{t, 12, 0xB6CDDD, 0.4f, true, false}
                      .view(ui)
                      .maxWidth()
                      .frame(-1, 36)
                      .background(Shape::rounded(8), Paint::solid(Color::hex(0x102234, 0.9f)))
                      .border(Shape::rounded(8), Color::hex(0x6285A0, 0.35f), 1)
                      .control(viewId("demo.secondary", t[0]))
                      .tooltip("A secondary button");
          }).frame(300, -1);
    }));
}

}  // namespace

void buildUiDemo(Ui& ui, UiDemoState& state) {
    // The whole page is built inside this callback so that the compact setting reaches the panels
    // too.
    withCompactCabinet(ui, state.compact, [&] {
        // Comes first so that the page colour lies behind everything else.
        ui.color(Color::hex(0x02050B));
        ui.vstack(18, HAlign::leading,
                  [&] {
                      // The title, subtitle and version differ in size, so they are lined up on
                      // the baseline. The spacer takes the free width and pushes the version to
                      // the far end.
                      ui.hstack(12, VAlign::firstBaseline, [&] {
                          CabinetText{"SKERRYVALE", 25, 0xEEF6FF, 4, true, true}.view(ui).shadow(
                              Color::hex(0x8FE2FF), 12);
                          CabinetText{"view kit demo", 15, 0x93A8C0, 1, false, false}.view(ui);
                          ui.spacer();
                          auto v = Cabinet::appVersion();
                          // Without a known version the badge reads "v?".
                          std::string version = "v" + std::string(v ? *v : "?");
                          CabinetText{version, 12, 0x96E9FF, 1.5f, true, false}
                              .view(ui)
                              .padding(Insets::sym(10, 4))
                              .background(Shape::capsule(), Paint::solid(Color::hex(0x173149)));
                      });
                      ui.hstack(18, VAlign::top, [&] {
                          faces(ui);
                          blocks(ui, state);
                          shapes(ui, state);
                      });
                  })
            .padding(Insets::all(28))
            .frame(1280, 720, Alignment::topLeading());
    });
}

}  // namespace skerryvale::tools
