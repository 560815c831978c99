/*
 * Builds the key-binding panel each frame and turns the previous frame's clicks into controller
 * calls. view() runs act() first, which can change the bindings, the waiting row, autofire or the
 * open overlay, and then draws from the controller's current state, so a click shows its result in
 * the same frame. Rows come from the controller's screen items, and an action's position in
 * kAllGameActions ties together its item, its click id and its label. The label strings are cached
 * here and checked against the bindings before they are used.
 */
#include "interface/overlays/ControlsOverlay.h"

#include "interface/FlightController.h"
#include "interface/ScreenItems.h"
#include "interface/kit/CabinetText.h"
#include "interface/overlays/ModalPanel.h"

namespace skerryvale {
namespace {

using namespace ui;

// The width of 660 includes modal::kPanelPadding on both sides, so the sections get 660 - 2 * 28 =
// 604.
constexpr ModalPanelLook kLook{"KEYBOARD & ACCESSIBILITY", "Controls & Autofire", 28, 660, 16};

constexpr std::uint32_t kAutofireRowFill = 0x081524;
constexpr std::uint32_t kSwitchOn = 0x98FFAE;
constexpr std::uint32_t kSwitchOff = 0x1A3145;
constexpr std::uint32_t kRowFill = 0x091627;
constexpr std::uint32_t kKeyFill = 0x13273B;
constexpr std::uint32_t kKeyWaitingFill = 0xFFD28A;
constexpr std::uint32_t kKeyText = 0xB8E9FF;
constexpr std::uint32_t kFocusBorder = 0x70E7FF;
constexpr std::uint32_t kKeyBorder = 0x5C85A3;
constexpr std::uint32_t kResetFill = 0x152C40;
// Dark text for the two bright fills, kSwitchOn and kKeyWaitingFill; on the dark fills the same
// labels use light text.
constexpr std::uint32_t kInk = 0x082438;

// keys[i] belongs to kAllGameActions[i]; act() and bindingRow() both index it that way, so an
// action added there needs an id here too.
const ControlsOverlay::Ids kIds{
    viewId("controls.backdrop"),
    viewId("controls.panel"),
    viewId("controls.close"),
    viewId("controls.autofire"),
    viewId("controls.reset"),
    {viewId("controls.key", 0), viewId("controls.key", 1), viewId("controls.key", 2),
     viewId("controls.key", 3), viewId("controls.key", 4), viewId("controls.key", 5),
     viewId("controls.key", 6), viewId("controls.key", 7)},
};

// Copies text with a-z raised to capitals and ends it with a null. Other bytes, multi-byte UTF-8
// included, pass unchanged. At most size - 1 bytes are kept, so a 40-byte caption in a 32-byte
// buffer ends after 31; size must be at least 1, because the terminator is written even for empty
// text.
void upperInto(std::string_view text, char* out, std::size_t size) {
    std::size_t n = 0;
    for (; n + 1 < size && n < text.size(); ++n) {
        const char c = text[n];
        out[n] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    out[n] = '\0';
}

}  // namespace

const ControlsOverlay::Ids& ControlsOverlay::ids() {
    return kIds;
}

ControlsOverlay::ControlsOverlay(FlightController& flight) : flight_(flight) {}

void ControlsOverlay::refreshLabels() {
    const KeyBindings& bindings = flight_.keyBindings();
    // The flag is needed besides the comparison: a new object's default bindings may equal the
    // player's, and without it the labels would then stay empty.
    if (labelsValid_ && bindings == labelled_) return;
    labelled_ = bindings;
    labelsValid_ = true;
    for (std::size_t i = 0; i < kAllGameActions.size(); ++i)
        labels_[i] = bindings.label(kAllGameActions[i]);
}

std::string_view ControlsOverlay::keyText(GameAction action) {
    // The waiting test comes first and skips the refresh. Bindings changed in the meantime are
    // still noticed at the next call, since they are compared with the stored copy.
    if (flight_.rebindingAction() == action) return kWaiting;
    refreshLabels();
    // The labels are filled by position in kAllGameActions but read by the action's numeric value,
    // so that array must list the actions in the order of their values. The returned view points
    // into labels_ and holds until the labels are next rebuilt.
    return labels_[static_cast<std::size_t>(action)];
}

bool ControlsOverlay::act(Ui& ui) {
    // The rows are the screen's items: a click on one gives its command (the row's action
    // waits for a key); on another row it moves the waiting mark there, on the same row it
    // leaves it waiting.
    const ScreenItems items = flight_.items();
    // The item's command index, the id's index and the action's position are the same number, so
    // button i looks up the bindAction item with index i. Without such an item its click does
    // nothing.
    for (std::size_t i = 0; i < kIds.keys.size(); ++i) {
        const ScreenItem* row = items.find(ItemId::bindAction, static_cast<int>(i));
        if (ui.clicked(kIds.keys[i]) && row) flight_.perform(row->command);
    }
    if (ui.clicked(kIds.autofire)) flight_.toggleAutofire();
    if (ui.clicked(kIds.reset)) flight_.resetKeyBindings();
    // These two results are dropped on purpose: a click beside the panel or on its bare surface
    // changes nothing.
    ui.clicked(kIds.backdrop);
    ui.clicked(kIds.panel);
    if (ui.clicked(kIds.close)) flight_.closeControls();
    // Asks the controller instead of remembering the close click, so a command above that replaced
    // the overlay also stops view() from building it.
    return flight_.overlay() == Overlay::controls;
}

void ControlsOverlay::view(Ui& ui) {
    if (!act(ui)) return;
    modalPanel(ui, kLook, {kIds.backdrop, kIds.panel, kIds.close}, [&] {
        // Autofire.
        const bool on = flight_.autofire();
        ui.hstack(Ui::kDefaultSpacing, VAlign::center,
                  [&] {
                      // The texts take the width the switch leaves, the flexible space included.
                      ui.vstack(3, HAlign::leading, [&] {
                            CabinetText{"AUTOFIRE (ACCESSIBILITY)", 12, 0x98FFAE, 1.5f, true, true}
                                .view(ui);
                            CabinetText{
                                "Continuously cycles primary fire without "
                                "holding the fire key or button.",
                                13,
                                0xA8C2D6,
                                0,
                                false,
                                false}
                                .view(ui);
                        }).maxWidth(Alignment::leading());
                      CabinetText{on ? "ON" : "OFF", 12, on ? kInk : 0xD8EEFFu, 1.5f, true, true}
                          .view(ui)
                          .frame(72, 34)
                          .background(Shape::rect(),
                                      Paint::solid(Color::hex(on ? kSwitchOn : kSwitchOff)))
                          .clip(Shape::capsule())
                          .control(kIds.autofire);
                  })
            .padding(14)
            .background(Shape::rounded(12), Paint::solid(Color::hex(kAutofireRowFill)))
            .clip(Shape::rounded(12));

        // The binding rows: one per item of the screen, in the actions' order.
        const ScreenItems items = flight_.items();
        ui.vstack(8, HAlign::center, [&] {
            for (const ScreenItem& row : items.items()) {
                const int index = row.command.index;
                // The item list may hold other kinds of item, which are skipped. The negative test
                // must come before the cast, as -1 would turn into a huge unsigned value; with
                // eight actions, indices 0 to 7 pass.
                if (row.id != ItemId::bindAction || index < 0 ||
                    static_cast<std::size_t>(index) >= kAllGameActions.size())
                    continue;
                bindingRow(ui, index, kAllGameActions[static_cast<std::size_t>(index)],
                           row.caption.view());
            }
        });

        // Footer.
        ui.hstack(Ui::kDefaultSpacing, VAlign::center, [&] {
            CabinetText{
                "Gamepad: D-pad / Left Stick navigates menus \xC2\xB7 A selects \xC2\xB7 B goes "
                "back \xC2\xB7 Menu pauses.",
                12,
                0x89A5BB,
                0,
                false,
                false}
                .view(ui)
                .maxWidth(Alignment::leading());
            // The label keeps its natural width, and -1 leaves the frame's width to it while the
            // height is set to 34.
            CabinetText{"RESET DEFAULTS", 11, 0xB8E9FF, 1.2f, true, false}
                .view(ui)
                .fixedSize()
                .padding(Insets::sym(12, 0))
                .frame(-1, 34)
                .background(Shape::rect(), Paint::solid(Color::hex(kResetFill)))
                .clip(Shape::rounded(8))
                .control(kIds.reset);
        });
    });
}

void ControlsOverlay::bindingRow(Ui& ui, int index, GameAction action, std::string_view caption) {
    const bool waiting = flight_.rebindingAction() == action;
    const bool focused = index == flight_.padFocusIndex();
    char title[32];
    upperInto(caption, title, sizeof title);
    const Shape key = Shape::rounded(8);
    FlexFrame keyBox;
    // Equal minimum and maximum heights pin the button at 32, while the width has only a minimum,
    // so a long label can widen it.
    keyBox.minWidth = 140;
    keyBox.minHeight = 32;
    keyBox.maxHeight = 32;
    ui.hstack(Ui::kDefaultSpacing, VAlign::center,
              [&] {
                  CabinetText{title, 12, 0xD8EAF7, 1.5f, true, false}.view(ui).fixedSize();
                  ui.spacer();
                  CabinetText{keyText(action), 12, waiting ? kInk : kKeyText, 1.2f, true, waiting}
                      .view(ui)
                      .fixedSize()
                      .padding(Insets::sym(14, 0))
                      .frame(keyBox)
                      .background(Shape::rect(),
                                  Paint::solid(Color::hex(waiting ? kKeyWaitingFill : kKeyFill)))
                      .clip(key)
                      .border(
                          key,
                          focused ? Color::hex(kFocusBorder, 0.95f) : Color::hex(kKeyBorder, 0.4f),
                          1)
                      .control(kIds.keys[static_cast<std::size_t>(index)]);
              })
        .padding(Insets::sym(12, 5))
        .background(Shape::rounded(8), Paint::solid(Color::hex(kRowFill, 0.7f)))
        .clip(Shape::rounded(8));
}

}  // namespace skerryvale
