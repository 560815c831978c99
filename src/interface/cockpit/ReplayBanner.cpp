/*
 * Draws the replay banner from the flight's current speed and turns clicks on its two buttons into
 * commands for the frame's actions. The speed is read once, so the label and the toggle agree
 * within a frame.
 */
#include "interface/cockpit/ReplayBanner.h"

#include "interface/FlightController.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;

// The click only queues the command; nothing here changes the replay itself.
void capsuleButton(Ui& ui, ViewId id, std::string_view title, std::uint32_t text,
                   std::uint32_t fill, CockpitActions& actions, Command command) {
    if (ui.clicked(id)) actions.push(command);
    CabinetText{title, 11, text, 1.2f, true, false}
        .view(ui)
        .padding(Insets::sym(10, 5))
        .background(Shape::capsule(), Paint::solid(Color::hex(fill)))
        .clip(Shape::capsule())
        .control(id);
}

}  // namespace

// The escapes are the UTF-8 bytes of a middle dot and a multiplication sign. With a one-digit
// speed the text takes 13 bytes.
InlineText<32> replaySpeedText(int speed) {
    InlineText<32> text("REPLAY \xC2\xB7 ");
    text.appendInteger(speed);
    text.append("\xC3\x97");
    return text;
}

// Any speed other than 1 offers the way back to normal.
std::string_view replayToggleText(int speed) {
    return speed == 1 ? "2\xC3\x97 SPEED" : "1\xC3\x97 SPEED";
}

void replayBanner(Ui& ui, const CockpitFrame& f) {
    const int speed = f.flight.replaySpeed();
    // Kept in a local because the layout closure below refers to it.
    const InlineText<32> speedText = replaySpeedText(speed);
    ui.hstack(12, VAlign::center,
              [&] {
                  CabinetText{speedText, 12, 0x98FFAE, 2, true, true}.view(ui);
                  capsuleButton(ui, replayControls::kSpeed, replayToggleText(speed), 0xEEF6FF,
                                0x173149, f.actions, Command::toggleReplaySpeed);
                  capsuleButton(ui, replayControls::kExit, "EXIT REPLAY", 0xFFC09F, 0x2B1A25,
                                f.actions, Command::stopReplay);
              })
        .padding(Insets::sym(14, 8))
        .background(Shape::capsule(), Paint::solid(Color::hex(0x071324, 0.88f)))
        .clip(Shape::capsule())
        .border(Shape::capsule(), Color::hex(0x98FFAE, 0.45f), 1)
        .fixedSize()
        .position(640, 96);
}

}  // namespace skerryvale
