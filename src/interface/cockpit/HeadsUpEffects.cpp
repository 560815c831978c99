/*
 * Draws the flight's warning and score effects each frame from the escalation state, with time
 * taken from the Ui's animator. Plain functions first turn a state or a progress value into
 * numbers (a vignette's form, a banner's pose, a multiplier's text), and the drawing functions
 * then read those numbers and build views. No state is kept here: what lasts between frames lives
 * in the animator under the fixed ids below, and in the effects object passed in. Reduce motion is
 * read from the Ui on each call and picks the steady values.
 */
#include "interface/cockpit/HeadsUpEffects.h"

#include <algorithm>
#include <array>

#include "interface/cockpit/CockpitFormat.h"
#include "interface/kit/Cabinet.h"
#include "interface/kit/CabinetText.h"
#include "platform/ui/Stage.h"

namespace skerryvale {
namespace {

using namespace ui;

// The platform's default easing of a change, as a CSS curve.
constexpr Curve kEase{0.25f, 0.1f, 0.25f, 1.0f};
// Shapes both parts of the warp-in, the closing of the letters and the fade; it starts fast and
// settles slowly.
constexpr Curve kWarpCurve{0.2f, 0.8f, 0.2f, 1.0f};

// The pulse and the steady fade have separate ids, so that neither takes over the other's progress
// when the state changes between them.
constexpr ViewId kVignettePulse = viewId("hud.vignette.pulse");
constexpr ViewId kVignetteSteady = viewId("hud.vignette.steady");
constexpr ViewId kAlertBlink = viewId("hud.announcement.blink");
constexpr ViewId kWarpIn = viewId("hud.announcement.warp");
constexpr ViewId kComboFill = viewId("hud.score.fill");
constexpr ViewId kComboFade = viewId("hud.score.fade");
constexpr ViewId kComboPop = viewId("hud.score.pop");

// The alert label's blink: 1.0 for 0.308 s, down to 0.3 in 0.0056 s, 0.3 until 0.56 s, then
// back to 1.0 at once as the cycle starts again.
constexpr Keyframe kBlink[] = {{0, 1}, {0.308, 1}, {0.3136, 0.3}, {0.56, 0.3}};

}  // namespace

// The alert is tested before the shields and so outranks them: an alert at critical shields gives
// strength 1.0, a border and the 0.35 s pulse, not 0.7 and 0.55 s. The strength is filled in while
// pulsing too, though shieldVignette reads it only for a steady form.
VignetteForm vignetteForm(const EscalationState& st, bool reduced) {
    VignetteForm f;
    const bool alertOn = st.alert.has_value();
    const bool critical = st.shields == EscalationState::Shields::critical;
    f.border = alertOn;
    if (alertOn) {
        f.strength = 1.0;
    } else if (critical) {
        f.strength = 0.7;
    } else if (st.shields == EscalationState::Shields::low) {
        f.strength = 0.4;
    }
    f.pulsing = !reduced && (alertOn || critical);
    if (f.pulsing) {
        f.halfCycle = alertOn ? 0.35 : 0.55;
        // Going from critical shields to an alert changes this from 2 to 1 while the form keeps
        // pulsing, so the pulse starts again at its new pace. A steady form leaves it at 0.
        f.restart = alertOn ? 1 : 2;
    }
    return f;
}

void shieldVignette(Ui& ui, const HUDEscalation& effects) {
    const VignetteForm form = vignetteForm(effects.state(), ui.reduceMotion());
    Animator& animator = ui.animator();
    // One of the two animations is asked for per frame. A pulse swings between 0.45 and 1.0
    // whatever the strength; a steady form eases to its strength over 0.35 s.
    const double opacity = form.pulsing
                               ? animator.pulse(kVignettePulse, 0.45, 1.0, form.halfCycle,
                                                Curve::easeInOut(), form.restart)
                               : animator.value(kVignetteSteady, form.strength, kEase, 0.35);
    // Healthy shields have a target of 0, but the value eases there, so the vignette fades out
    // before this return skips the painting. Written as a negation, the test also stops on NaN.
    if (!(opacity > 0)) return;
    // The vignette over the canvas: a tint in the corners, where they reach into an elliptic
    // ring of radius 0.7 to 1 in units of 0.85 of the width and 0.8 of the height from the
    // centre; a band fading in along the top and the bottom 15 %; with an alert, a 2-point red
    // border. Each part is drawn only where it can show (the ring's clear inside covers all but
    // the four corners, the bands' all but the two edges), so a pulsing vignette costs a
    // fraction of painting the canvas three times over.
    constexpr float W = ui::kCanvasWidth, H = ui::kCanvasHeight;
    const GradientStop ring[] = {{Color::clear(), 0.7f},
                                 {Color::hex(0xFF2838, 31.f / 255.f), 1.0f}};
    const Color edge = Color::hex(0xFF2E3C, 0.4f);
    const Color border = Color::hex(0xFF463C, 64.f / 255.f);
    const auto alpha = static_cast<float>(opacity);
    ui.zstack(Alignment::topLeading(), [&] {
          // The ring reaches |dx| > 0.268 W (at the top edge) and |dy| > 0.304 H (at the side
          // edges): corner boxes of 297 x 141.4 points, taken a little larger.
          constexpr float cw = 300, ch = 144;
          // Corners 0 to 3 are top left, top right, bottom left and bottom right: odd numbers lie
          // on the right, 2 and 3 at the bottom.
          for (int corner = 0; corner < 4; ++corner) {
              const float x0 = corner % 2 == 0 ? 0.f : W - cw;
              const float y0 = corner < 2 ? 0.f : H - ch;
              // The gradient's centre and radii are given in units of the box, so each is
              // converted from canvas points to make the four boxes show pieces of one ellipse. On
              // a 1280 x 720 canvas the top right box starts at x = 980: its centre is (640 - 980)
              // / 300 = -1.13 across and 360 / 144 = 2.5 down, its radii are 3.63 and 4.
              ui.fill(Shape::rect(),
                      Paint::radialOfBox(ring, {(W / 2 - x0) / cw, (H / 2 - y0) / ch}, 0, 1,
                                         {0.85f * W / cw, 0.8f * H / ch}))
                  .frame(cw, ch)
                  .offset(x0, y0)
                  .opacity(alpha);
          }
          constexpr float band = 0.15f * H;
          ui.fill(Shape::rect(), Paint::linear(edge, Color::clear(), {0.5f, 0}, {0.5f, 1}))
              .frame(W, band)
              .opacity(alpha);
          // The bottom band mirrors the top one, so both are strongest at the canvas edge and
          // clear towards the middle.
          ui.fill(Shape::rect(), Paint::linear(Color::clear(), edge, {0.5f, 0}, {0.5f, 1}))
              .frame(W, band)
              .offset(0, H - band)
              .opacity(alpha);
          if (form.border) {
              ui.color(border).frame(W, 2).opacity(alpha);
              ui.color(border).frame(W, 2).offset(0, H - 2).opacity(alpha);
              // The side lines start 2 points down and end 2 points short, since the border is
              // translucent and would look denser in the corners if the lines overlapped.
              ui.color(border).frame(2, H - 4).offset(0, 2).opacity(alpha);
              ui.color(border).frame(2, H - 4).offset(W - 2, 2).opacity(alpha);
          }
      }).hitTesting(false);
}

float announcementWidth(bool compact) {
    return compact ? 972.8f : 819.2f;
}

AnnouncementPose announcementPose(double v) {
    const double e = kWarpCurve.at(v);
    const double o = kWarpCurve.at(std::min(v / 0.6, 1.0));
    return {16 - 14 * e, 1.18 - 0.18 * e, o};
}

void sectorAnnouncement(Ui& ui, const HUDEscalation& effects, std::string_view text, bool compact) {
    const EscalationState& st = effects.state();
    const bool alertOn = st.alert.has_value();
    const bool reduced = ui.reduceMotion();
    const bool warping = st.warp && !reduced;
    const AnnouncementPose pose =
        warping ? announcementPose(ui.animator().run(kWarpIn, 0, 0.9, true)) : AnnouncementPose{};

    // Builds the banner for both the warping and the resting case. It reads the letter spacing
    // from the environment as it runs, so the warp must call it inside withEnvironment, not
    // before.
    auto banner = [&] {
        View v =
            ui.vstack(
                  5, HAlign::center,
                  [&] {
                      if (alertOn) {
                          // With reduce motion the label stays fully opaque and the blink is not
                          // run.
                          const double blink =
                              reduced ? 1.0 : ui.animator().keyframes(kAlertBlink, kBlink);
                          CabinetText{
                              rawValue(*st.alert), compact ? 16.f : 12.f, 0xFF6A58, 9, true, true}
                              .view(ui, {0, 0, 1, HAlign::center, false})
                              .opacity(static_cast<float>(blink));
                      }
                      const float tracking =
                          static_cast<float>(ui.environment(kAnnouncementTrackingKey));
                      CabinetText{text,
                                  compact ? 21.f : 17.f,
                                  alertOn ? 0xFFE4DCu : 0xDCF6FFu,
                                  tracking,
                                  true,
                                  false}
                          .view(ui, {0, 0, 1, HAlign::center, false});
                  })
                .shadow(Color::hex(0x000000), alertOn ? 8.f : 12.f, 0, 2)
                .shadow(alertOn ? Color::hex(0xFF3A2E) : Color::hex(0x4BA6CF),
                        alertOn ? 14.f : 20.f);
        // The padding comes before the frame and the background, so the alert's tint also covers
        // the 11 points above and 10 below the text, over the banner's full fixed width.
        if (alertOn) v = v.padding(Insets{11, 0, 10, 0});
        v = v.frame(announcementWidth(compact), -1);
        if (alertOn) {
            v = v.background([&] {
                // The stops are symmetric about the middle: clear at both ends, about 0.15 at 22 %
                // and 78 %, 0.2 in the centre, so the red has no hard side edges.
                const GradientStop glow[] = {{Color::clear(), 0},
                                             {Color::hex(0xFF2B2B, 38.f / 255.f), 0.22f},
                                             {Color::hex(0xFF2B2B, 0.2f), 0.5f},
                                             {Color::hex(0xFF2B2B, 38.f / 255.f), 0.78f},
                                             {Color::clear(), 1}};
                const Color rule = Color::hex(0xFF4A3A, 128.f / 255.f);
                ui.fill(Shape::rect(), Paint::lines(Color::hex(0xFF5A4A, 28.f / 255.f), 1, 3));
                ui.fill(Shape::rect(), Paint::linear(glow, {0, 0.5f}, {1, 0.5f}));
                // The spacer takes up the height between the two rules and pushes them to the top
                // and bottom edges.
                ui.vstack(0, HAlign::leading, [&] {
                    ui.color(rule).frame(-1, 1);
                    ui.spacer(0);
                    ui.color(rule).frame(-1, 1);
                });
            });
        }
        return v;
    };

    if (!warping) {
        banner().hitTesting(false);
        return;
    }
    // The spacing is set around the text, while stretch and opacity apply to the finished banner.
    // The vertical scale stays 1, so the warp changes only its width.
    ui.withEnvironment(kAnnouncementTrackingKey, pose.tracking, [&] {
        banner()
            .scale(static_cast<float>(pose.stretch), 1)
            .groupOpacity(static_cast<float>(pose.opacity))
            .hitTesting(false);
    });
}

// Tiers outside 0 to 5 are clamped: -1 gives no text, 7 gives the text of tier 5. The views point
// to string literals and stay valid after the call.
std::string_view multiplierText(int tier) {
    static constexpr std::array<std::string_view, 6> kTexts = {"",        "\u00D71", "\u00D72",
                                                               "\u00D73", "\u00D74", "\u00D75"};
    return kTexts[static_cast<std::size_t>(std::clamp(tier, 0, 5))];
}

void scoreStat(Ui& ui, const HUDEscalation& effects, std::int64_t score, bool compact) {
    const EscalationState& st = effects.state();
    const bool reduced = ui.reduceMotion();
    // The music's level widens the glows of the digits, the bar and the multiplier; with reduce
    // motion it counts as 0.
    const float p = reduced ? 0.f : static_cast<float>(effects.pulse().level());
    Animator& animator = ui.animator();
    const auto fill =
        static_cast<float>(animator.value(kComboFill, st.fill, Curve::easeOut(), 0.18));
    const auto shown =
        static_cast<float>(animator.value(kComboFade, st.tier != 0 ? 1.0 : 0.0, kEase, 0.2, true));
    // The pop's strength: 1 as its run begins, eased down to 0 over 0.38 s. It both enlarges the
    // multiplier and whitens it.
    float k = 0;
    if (!reduced)
        k = 1.f - static_cast<float>(Curve::easeOut().at(
                      animator.run(kComboPop, static_cast<std::uint64_t>(st.pop), 0.38)));
    // A full swell at the start of a pop gives 1 + 0.45 + 0.5 = 1.95; half a swell without a pop
    // gives 1.225.
    const float scale = 1.f + 0.45f * static_cast<float>(st.swell) + 0.5f * k;
    const float barHeight = compact ? 5.f : 3.f;
    const NumberText digits = scoreText(score);

    // The combo meter is an overlay, so its coming and going does not change the size of the score
    // column.
    ui.vstack(
          0, HAlign::leading,
          [&] {
              CabinetText{"SCORE", compact ? 11.f : 9.f, 0x93A8C0, 2, false, false}.view(ui);
              CabinetText{digits, compact ? 25.f : 22.f, 0xEEF6FF, 0, true, false}.view(ui).shadow(
                  Color::hex(0x8FE2FF, reduced ? 0.f : 1.f), 12 * p);
          })
        .overlay(
            [&] {
                ui.zstack(Alignment::topTrailing(), [&] {
                      // The bar's layer is as large as the column; the bar hangs just below it.
                      ui.zstack(Alignment{HAlign::leading, VAlign::bottom}, [&] {
                          // The clear fill stretches the layer to the column's size, which the
                          // bar's relative width is measured against: a fill of 0.5 is half the
                          // column.
                          ui.color(Color::clear());
                          // Aligned to the bottom and then moved down by its own height plus a
                          // gap, the bar leaves 3 points free under the column, 4 in the compact
                          // layout.
                          ui.fill(Shape::capsule(),
                                  Paint::linear(Color::hex(0xFF9D4A), Color::hex(0xFFE7A8)))
                              .frame(-1, barHeight)
                              .relativeWidth(fill)
                              .shadow(Color::hex(0xFFAE5C), 9 * p + 5)
                              .offset(0, barHeight + (compact ? 4.f : 3.f));
                      });
                      const std::string_view times = multiplierText(st.tier);
                      TextStyle style = CabinetText{times,
                                                    compact ? 15.f : 11.f,
                                                    st.tier == 5 ? 0xFFF0C4u : 0xFFD08Au,
                                                    0.5f,
                                                    true,
                                                    true}
                                            .style();
                      TextStyle white = style;
                      white.color = Color::hex(0xFFFFFF);
                      // The white copy over the text fades with the pop, so the multiplier flashes
                      // white and returns to its colour. Scaling about the top right corner keeps
                      // that corner in place while the text grows to the left and down.
                      ui.text(times, style)
                          .overlay([&] { ui.text(times, white).opacity(k); })
                          .scale(scale, scale, {1, 0})
                          .shadow(Color::hex(0xFF9D4A, 0.6f), 10 * p + 6)
                          .offset(0, compact ? -1.f : -2.f);
                  }).opacity(shown);
            },
            Alignment::topTrailing())
        .hitTesting(false);
}

}  // namespace skerryvale
