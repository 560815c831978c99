/*
 * Builds the menu card in two steps: the screen's item list is first mapped to the card's own
 * controls, and the card then looks up each control by its role to place it. The order of the list
 * therefore decides the gamepad focus but not the layout. Clicks do not act here; they push the
 * item's command to the frame's actions. A control missing from the list is left out, except the
 * primary button, which is then drawn disabled, and the quit link, which is supplied.
 */
#include "interface/cockpit/LaunchPanel.h"

#include "interface/FlightController.h"
#include "interface/cockpit/CockpitComposition.h"
#include "interface/kit/CabinetPrimary.h"
#include "interface/kit/CabinetText.h"

namespace skerryvale {
namespace {

using namespace ui;

// One focus colour for the secondary buttons, the ring of the primary button and the quit link.
constexpr std::uint32_t kFocus = kPadFocusColour;

// A click counts only while the item is enabled, so a disabled button pushes nothing even if a
// click is reported for its id. Focus changes the text, fill and outline but not the 36-point
// height, so the rows do not shift as it moves.
void secondaryButton(Ui& ui, const LaunchItem& item, bool focused, CockpitActions& actions) {
    const ViewId id = launchControlId(item.control);
    if (ui.clicked(id) && item.enabled) actions.push(item.command);
    const Shape shape = Shape::rounded(8);
    View v = CabinetText{item.title, 12, focused ? 0xEEF6FFu : 0xB6CDDDu, 0.4f, true, false}
                 .view(ui, {0, 1, 1, HAlign::center, false})
                 .maxWidth()
                 .frame(-1, 36)
                 .background(shape, Paint::solid(Color::hex(focused ? 0x1A3852 : 0x102234, 0.9f)))
                 .clip(shape)
                 .border(shape, focused ? Color::hex(kFocus, 0.95f) : Color::hex(0x6285A0, 0.35f),
                         focused ? 1.5f : 1.f);
    if (!item.enabled) v = v.opacity(0.55f);
    v.control(id, item.enabled);
}

void quitLink(Ui& ui, const LaunchItem& item, bool focused, CockpitActions& actions) {
    const ViewId id = launchControlId(LaunchControl::quit);
    if (ui.clicked(id)) actions.push(item.command);
    View v = CabinetText{item.title, 13, 0xA6B9C8, 0, false, false}
                 .view(ui, {0, 0, 1, HAlign::center, true})
                 .padding(Insets::sym(14, 8));
    // The pause menu reaches the link from the gamepad too; it shows the focus like every item.
    if (focused) v = v.border(Shape::rounded(8), Color::hex(kFocus), 1.5f);
    v.control(id);
}

}  // namespace

// Searches only the first `count` entries, as the rest are defaults that would pass for a primary
// control. The first match wins. The pointer leads into this object and is valid as long as it is;
// null means the card has no such control.
const LaunchItem* LaunchItems::find(LaunchControl control) const {
    for (int i = 0; i < count; ++i)
        if (items[static_cast<std::size_t>(i)].control == control)
            return &items[static_cast<std::size_t>(i)];
    return nullptr;
}

// Every phase other than paused and lost gets the launch title.
std::string_view launchTitle(Phase phase) {
    if (phase == Phase::paused) return "Flight paused";
    if (phase == Phase::lost) return "Ready for another attempt";
    return "Prepare for launch";
}

LaunchItems launchItems(Phase phase, const ScreenItems& items) {
    LaunchItems out;
    // An item beyond the array's eight places is dropped. Eight item ids are mapped below, so a
    // list that holds each at most once fits.
    auto add = [&](LaunchItem item) {
        if (out.count < static_cast<int>(out.items.size()))
            out.items[static_cast<std::size_t>(out.count++)] = item;
    };
    const bool paused = phase == Phase::paused;
    // Counts every item of the screen, also those without a place on the card, because the focus
    // index refers to the screen's list. In a list of launch, an unmapped item and practice,
    // practice gets index 2 though it is the card's second control.
    int index = 0;
    bool quit = false;
    for (const ScreenItem& item : items.items()) {
        std::optional<LaunchControl> control;
        switch (item.id) {
            case ItemId::launch:
            case ItemId::resume:
                control = LaunchControl::primary;
                break;
            case ItemId::photoMode:
                control = LaunchControl::photo;
                break;
            case ItemId::controls:
                // The paused card uses a control of its own here, and so a different view id from
                // the one in the other phases.
                control = paused ? LaunchControl::controlsPaused : LaunchControl::controls;
                break;
            case ItemId::challenges:
                control = LaunchControl::challenges;
                break;
            case ItemId::practice:
                control = LaunchControl::practice;
                break;
            case ItemId::replay:
                control = LaunchControl::replay;
                break;
            case ItemId::quit:
                control = LaunchControl::quit;
                quit = true;
                break;
            default:
                break;
        }
        if (control) add({*control, item.caption.view(), index, item.enabled, item.command});
        ++index;
    }
    // A screen without a quit item still gets the link. Its index of -1 keeps it out of the
    // gamepad's reach.
    if (!quit) {
        add({LaunchControl::quit, "Quit & start over", -1, true,
             handledCommand(Command::requestReset)});
    }
    return out;
}

// 0 is a signal, not a size: launchPanel turns it into a frame that takes its height from the
// content.
float launchPanelHeight(Phase phase, bool compact) {
    return phase == Phase::hangar && !compact ? 478.f : 0.f;
}

// The enumerator's number is part of the id, which keeps the controls apart under one name.
ViewId launchControlId(LaunchControl control) {
    return viewId("cockpit.launch", static_cast<std::uint64_t>(control));
}

void launchPanel(Ui& ui, const CockpitFrame& f) {
    const FlightController& flight = f.flight;
    const Phase phase = flight.hud().phase;
    // The titles are views into the frame's item list, which must outlive this call's use of them.
    const LaunchItems items = launchItems(phase, f.texts.phaseItems);
    // Under an overlay the focus walks the overlay's items, not the card's.
    const int focus = flight.overlay() == Overlay::none ? flight.padFocusIndex() : -1;
    // The test for a negative index is needed: under an overlay the focus is -1, and the supplied
    // quit link, also -1, would otherwise be drawn focused.
    auto focused = [&](const LaunchItem& item) {
        return item.padIndex >= 0 && item.padIndex == focus;
    };
    // Draws nothing for a control the screen does not offer, so the rows below can name their
    // buttons without checking.
    auto button = [&](LaunchControl control) {
        if (const LaunchItem* item = items.find(control))
            secondaryButton(ui, *item, focused(*item), f.actions);
    };

    View card = ui.vstack(0, HAlign::center, [&] {
        CabinetText{launchTitle(phase), 21, 0xEEF6FF, 0, true, false}
            .view(ui, {0, 0, 1, HAlign::center, false})
            .padding(Insets{0, 0, 12, 0});
        CabinetText{f.texts.menuDescription, f.compact ? 18.f : 15.f, 0xADC4D5, 0, false, false}
            .view(ui, {6, 0, 1, HAlign::center, false})
            .fixedSize(false, true)
            .padding(Insets{0, 0, 20, 0});

        // Without a primary item the button keeps its place with an empty title. A default item
        // counts as enabled, so the button's enabled state also asks whether one was found.
        const LaunchItem* found = items.find(LaunchControl::primary);
        const LaunchItem primary = found != nullptr ? *found : LaunchItem{};
        View p = CabinetPrimary::view(
            ui, launchControlId(LaunchControl::primary), primary.title,
            [&] { f.actions.push(primary.command); }, primary.enabled && found != nullptr);
        if (focused(primary))
            p.overlay([&] {
                // The ring only shows the focus; the button beneath takes the click.
                ui.stroke(Shape::rounded(10), Paint::solid(Color::hex(kFocus)), 2, true)
                    .hitTesting(false);
            });

        if (phase == Phase::paused) {
            ui.hstack(8, VAlign::center, [&] {
                  button(LaunchControl::photo);
                  button(LaunchControl::controlsPaused);
              }).padding(Insets{10, 0, 0, 0});
        } else {
            ui.hstack(8, VAlign::center, [&] {
                  button(LaunchControl::challenges);
                  button(LaunchControl::practice);
              }).padding(Insets{10, 0, 0, 0});
            ui.hstack(8, VAlign::center, [&] {
                  button(LaunchControl::controls);
                  button(LaunchControl::replay);
              }).padding(Insets{8, 0, 0, 0});
        }
        // Used without a null check because launchItems adds a quit item when the screen has none.
        const LaunchItem& quit = *items.find(LaunchControl::quit);  // always one
        ui.vstack(0, HAlign::center, [&] {
              quitLink(ui, quit, focused(quit), f.actions);
          }).padding(Insets{8, 0, 0, 0});
        if (!f.compact) {
            CabinetText{f.texts.keyHint, 11, 0x899FB5, 0, false, false}.view(
                ui, {4, 0, 1, HAlign::center, false});
        }
    });
    const Shape shape = Shape::rounded(20);
    const float height = launchPanelHeight(phase, f.compact);
    const ui::Point centre = launchPanelCentre(phase);
    // The frame is set after the padding, so of the 368 points 318 remain for the content. In the
    // fixed height the content sits at the top and spare room falls below it. The shadow follows
    // the clip, which would otherwise cut it off.
    card.padding(Insets{24, 25, 20, 25})
        .frame(368, height > 0 ? height : -1, Alignment::top())
        .background(shape, Paint::linear(Color::hex(0x142B3D, 0.94f), Color::hex(0x07111E, 0.96f),
                                         {0, 0}, {1, 1}))
        .clip(shape)
        .border(shape, Color::hex(0x9CBED2, 0.27f), 1)
        .shadow(Color::hex(0x000000, 0.33f), 25, 0, 15)
        .position(centre.x, centre.y);
}

}  // namespace skerryvale
