/*
 * Turns the controller's snapshot into the upgrade screen, and the clicks on the previous frame
 * into at most one command. The steps of view() depend on their order: act() judges clicks against
 * the cards and draft number kept from the last frame, and only then do followDraft(),
 * refreshCards() and followHover() move that state on to the current snapshot for compose() to
 * draw. If the state moved first, a click on an old card would be credited to the offer that
 * replaced it. viewOf() shares refreshCards() and compose() but takes its snapshot and focus from
 * the caller.
 */
#include "interface/workshop/Workshop.h"

#include <algorithm>

#include "engine/TextMarks.h"
#include "interface/kit/CabinetText.h"
#include "interface/workshop/ArsenalStyle.h"

namespace skerryvale {
namespace {

constexpr std::string_view kDot = kDotSeparator;
// The return button's caption from the workshop's item table.
InlineText<ScreenItem::kCaptionCapacity> returnCaption(const ScreenItems& items) {
    // Without such an item the caption is empty, and buttons() still draws the control.
    const ScreenItem* back = items.find(ItemId::leaveWorkshop);
    return back != nullptr ? back->caption : InlineText<ScreenItem::kCaptionCapacity>{};
}

// Where the return button sits in the gamepad's walk through the screen: after the offers.
std::size_t returnIndex(const ScreenItems& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items.items()[i].id == ItemId::leaveWorkshop) return i;
    // With no return item the result is one past the last item.
    return items.size();
}

}  // namespace

InlineText<96> Workshop::headerLine(const Readout& h) {
    InlineText<96> t;
    t.append("SECTOR ").appendInteger(h.sector).append(" PAUSED").append(kDot);
    // Exactly one credit takes the singular: 1 gives "1 CREDIT BANKED", while 0 and 2 give
    // "CREDITS".
    t.appendInteger(h.credits).append(h.credits == 1 ? " CREDIT" : " CREDITS").append(" BANKED");
    return t;
}

InlineText<96> Workshop::goalLine(const Readout& h) {
    InlineText<96> t;
    // One level of "auto" settles the line, whatever the quad and drone counts are.
    if (h.build["auto"] >= 1)
        return t.append("FLEET COMPLETE").append(kDot).append("Hold fire on every mount");
    t.append("FULL AUTO GOAL").append(kDot).appendInteger(h.quadCount());
    t.append("/5 weapons at quad")
        .append(kDot)
        .appendInteger(h.build["drones"])
        .append("/4 drones");
    return t;
}

InlineText<96> Workshop::levelLine(const Upgrade& card, const Loadout& build) {
    const std::int64_t level = build[card.key];
    InlineText<96> t;
    t.append("LEVEL ").appendInteger(level).append(kArrowSeparator);
    // The largest level is repeated instead of raised, because adding one to INT64_MAX would
    // overflow.
    t.appendInteger(level < INT64_MAX ? level + 1 : level).append(" / ").appendInteger(card.cap);
    return t;
}

InlineText<32> Workshop::installHint(std::size_t index) {
    InlineText<32> t;
    // The index counts from zero and the text from one, so index 1 reads "2 · INSTALL UPGRADE".
    t.appendInteger(static_cast<std::int64_t>(index) + 1).append(kDot).append("INSTALL UPGRADE");
    return t;
}

// The pointer wins over the gamepad. The result is a view and not a copy, so a caller must use it
// before the next cardHover() or new draft changes hoveredKey_.
std::optional<std::string_view> Workshop::previewKey() const {
    if (hoveredKey_) return std::string_view(*hoveredKey_);
    const Readout& h = flight_->hud();
    const int focus = flight_->padFocusIndex();
    // With three offers, focus 0 to 2 names an offer; 3 or a negative focus falls through to no
    // preview.
    if (focus >= 0 && static_cast<std::size_t>(focus) < h.choices.size())
        return std::string_view(h.choices[static_cast<std::size_t>(focus)]);
    return std::nullopt;
}

void Workshop::cardHover(std::string_view key, bool inside) {
    if (inside) {
        hoveredKey_.emplace(key);
    } else if (hoveredKey_ && *hoveredKey_ == key) {
        hoveredKey_.reset();
    }
}

InputCommand Workshop::act(ui::Ui& ui) {
    // Every control is asked, so that no click is left for a later frame.
    std::optional<std::size_t> install;
    // clicked() stands first in the condition so that it is asked for each drawn card even once an
    // install is found. The lowest clicked index wins, and a hidden card cannot install.
    for (std::size_t i = 0; i < drawnCards_; ++i)
        if (ui.clicked(cardId(i)) && !install && cards_[i].shown) install = i;
    const bool leave = ui.clicked(kReturnId);
    const bool toggle = ui.clicked(kTelemetryId);
    const bool quit = ui.clicked(kQuitId);

    // The toggle is applied here at once and does not compete with the commands below. Among
    // those, an install comes before leaving, and leaving before quitting.
    if (toggle) showTelemetry_ = !showTelemetry_;
    if (install) {
        // A card drawn from an older offer, or clicked after the workshop closed, does nothing.
        const Combat& game = flight_->game();
        // drawnDraft_ was copied from the snapshot's draftVersion, so this test relies on that
        // number and the game's choiceVersion counting the same drafts.
        if (game.phase == Phase::workshop && drawnDraft_ == game.choiceVersion)
            return handledCommand(Command::installChoice, static_cast<int>(*install));
        // A refused install ends the matter: a leave or quit click from the same frame is dropped
        // with it.
        return {};
    }
    if (leave) return handledCommand(Command::workshop);
    if (quit) return handledCommand(Command::requestReset);
    return {};
}

void Workshop::followDraft(const Readout& h) {
    // The first frame, and every new set of offers, start with the focus on the first card and
    // no card hovered.
    if (appeared_ && h.draftVersion == drawnDraft_) return;
    // A key set through cardHover() before the first frame survives; later drafts clear it, since
    // it names a card of the old offer.
    if (appeared_) hoveredKey_.reset();
    // Forgetting the hover flags makes followHover() see a card that already lies under a resting
    // pointer as newly entered, and so report the new offer's key.
    hover_.fill(false);
    appeared_ = true;
    drawnDraft_ = h.draftVersion;
    // view() reads the focus after this call, so the reset shows in the same frame. Within one
    // draft the early return above leaves the player's focus alone.
    flight_->setPadFocusIndex(0);
}

// Turns the per-frame hover state into entry and exit reports, sent only when a slot's flag
// changes. It needs refreshCards() to have run, because shown must speak for the current offers.
void Workshop::followHover(ui::Ui& ui, const Readout& h) {
    const std::size_t count = std::min(h.choices.size(), kMaxCards);
    for (std::size_t i = 0; i < kMaxCards; ++i) {
        const bool inside = i < count && cards_[i].shown && ui.hovered(cardId(i));
        if (inside == hover_[i]) continue;
        hover_[i] = inside;
        // Slots report in index order. Moving from card 0 to card 1 sends the exit first; moving
        // from 1 to 0 sends the entry of 0 first, and the late exit of 1 then finds another key
        // and clears nothing.
        if (i < count) cardHover(h.choices[i], inside);
    }
}

void Workshop::refreshCards(const Readout& h) {
    const std::size_t count = std::min(h.choices.size(), kMaxCards);
    for (std::size_t i = 0; i < count; ++i) {
        Card& c = cards_[i];
        const std::string& key = h.choices[i];
        // The whole build is compared, so a change to any part of it remakes the texts of all
        // cards. A key the catalog lacks leaves upgrade null and is looked up again on the next
        // call.
        if (c.upgrade != nullptr && c.key == key && c.build == h.build) continue;
        c.key = key;
        c.build = h.build;
        // The pointer is kept across frames, so the catalog entry it names has to stay in place.
        c.upgrade = Loadout::find(key);
        c.shown = c.upgrade != nullptr;
        if (!c.shown) continue;
        c.preview = UpgradePreview::of(*c.upgrade, h.build);
        c.level = levelLine(*c.upgrade, h.build);
    }
    for (std::size_t i = count; i < kMaxCards; ++i) cards_[i].shown = false;
    // act() asks this many card controls on the next frame, matching what was drawn and not what
    // is offered by then.
    drawnCards_ = count;
}

void Workshop::header(ui::Ui& ui, const Readout& h) {
    CabinetTextOptions centred;
    centred.alignment = ui::HAlign::center;
    ui.vstack(6, ui::HAlign::center, [&] {
        const InlineText<96> first = headerLine(h);
        CabinetText{first, 12, 0xA1E2F1, 3, true, false}.view(ui, centred);
        CabinetText{"Choose. Return stronger.", 32, 0xEEF6FF, 0, true, false}
            .view(ui, centred)
            .padding(ui::Insets{4, 0, 0, 0});
        CabinetText{
            "Evolve your firing, expand your fleet, or specialize. One credit each. "
            "Unspent credits stay banked.",
            14,
            0x90AFC4,
            0,
            false,
            false}
            .view(ui, centred);
        const InlineText<96> goal = goalLine(h);
        CabinetText{goal, 12, 0xADE8F4, 1, true, false}.view(ui, centred);
    });
}

void Workshop::card(ui::Ui& ui, std::size_t index, int padFocus) {
    using namespace ui;
    const Card& c = cards_[index];
    const bool padFocused = padFocus == static_cast<int>(index);
    // Hover and gamepad focus light a card alike, so two cards can be lit at once; the drawer then
    // previews the hovered one.
    const bool active = hover_[index] || padFocused;
    const std::uint32_t colour = ArsenalStyle::colorOf(c.key);
    const Shape shape = Shape::rounded(18);
    const InlineText<32> hint = installHint(index);

    CabinetTextOptions wrapped;
    wrapped.lineSpacing = 3;
    ui.vstack(
          0, HAlign::leading,
          [&] {
              CabinetText{c.preview.category, 10, colour, 2, true, false}.view(ui);
              CabinetText{ArsenalStyle::iconOf(c.key), 34, colour, 0, true, false}
                  .view(ui)
                  .shadow(Color::hex(colour), 9)
                  .padding(Insets{10, 0, 10, 0});
              CabinetText{c.preview.title, 22, 0xEEF6FF, 0, true, false}.view(ui);
              CabinetText{c.level, 11, colour, 2, true, false}.view(ui).padding(
                  Insets{10, 0, 14, 0});
              ui.vstack(8, HAlign::leading, [&] {
                  for (const std::string& line : c.preview.lines)
                      CabinetText{line, 14, 0xBBCEDE, 0, false, false}.view(ui, wrapped);
              });
              ui.spacer(14);
              // The negative insets cancel the card's side padding of 22 and go 2 further, so the
              // line reaches both edges and the clip below trims the excess.
              ui.divider(Color::hex(0x91B1C3, 0.15f)).padding(Insets{0, -24, 0, -24});
              CabinetText{hint, 11, colour, 1, true, false}.view(ui).padding(Insets{14, 0, 14, 0});
          })
        .padding(Insets{20, 22, 0, 22})
        .frame(FlexFrame{-1, -1, kInfinity, 332, -1, -1, Alignment::topLeading()})
        .background([&] {
            // The card's body and its glow: the glow is that of the whole card, whose opaque
            // body hides whatever lies inside it.
            ui.zstack(Alignment::center(), [&] {
                  ui.fill(shape, Color::hex(0x080E1D));
                  ui.fill(shape, Paint::linear(Color::hex(colour, 0.12f), Color::clear(),
                                               ui::Point{0, 0}, ui::Point{1, 1}));
              }).shadow(Color::hex(colour, active ? 0.17f : 0.f), 20);
        })
        .clip(shape)
        .border(shape, Color::hex(colour, active ? 1.f : 0.45f), active ? 2.f : 1.f)
        .offset(0, active ? -6.f : 0.f)
        .control(cardId(index));
}

void Workshop::buttons(ui::Ui& ui, int padFocus, std::size_t returnIndex,
                       std::string_view caption) {
    using namespace ui;
    ui.hstack(24, VAlign::center, [&] {
        // Of the three buttons, only this one changes colour with the gamepad focus.
        const bool focused = padFocus == static_cast<int>(returnIndex);
        CabinetText{caption, 14, focused ? 0x70E7FFu : 0xB6CDDDu, 0, false, false}
            .view(ui)
            .padding(Insets::sym(8, 12))
            .control(kReturnId);
        CabinetText{
            showTelemetry_ ? "HIDE TELEMETRY" : "SHOW TELEMETRY", 12, 0x90C8E4, 1, true, false}
            .view(ui)
            .padding(Insets::sym(8, 12))
            .control(kTelemetryId);
        CabinetTextOptions underlined;
        underlined.underline = true;
        CabinetText{"Quit & start over", 13, 0xA6B9C8, 0, false, false}
            .view(ui, underlined)
            .control(kQuitId);
    });
}

void Workshop::compose(ui::Ui& ui, const Readout& h, int padFocus,
                       std::optional<std::string_view> preview, std::size_t returnIndex,
                       std::string_view returnCaption) {
    using namespace ui;
    ui.zstack(Alignment::center(), [&] {
        // The backdrop takes every click, so nothing behind the workshop can be pressed.
        ui.color(Color::hex(0x030916, 0.91f)).absorbClicks();
        ui.vstack(16, HAlign::center,
                  [&] {
                      header(ui, h);
                      if (showTelemetry_) drawer_.view(ui, h.build, preview);
                      ui.hstack(18, VAlign::top, [&] {
                          // A card keeps its slot number when a neighbour is hidden. If the second
                          // of three keys is unknown, the cards drawn still read "1 ·" and "3 ·",
                          // and their control ids still match the offers that act() installs.
                          for (std::size_t i = 0; i < drawnCards_; ++i)
                              if (cards_[i].shown) card(ui, i, padFocus);
                      });
                      buttons(ui, padFocus, returnIndex, returnCaption);
                  })
            .padding(Insets::sym(82, 0))
            .offset(0, 4);
    });
}

InputCommand Workshop::view(ui::Ui& ui) {
    const InputCommand asked = act(ui);
    const Readout& h = flight_->hud();
    followDraft(h);
    refreshCards(h);
    followHover(ui, h);
    const ScreenItems items = flight_->items();
    // The focus is fetched here and not earlier because followDraft() may just have set it to 0.
    compose(ui, h, flight_->padFocusIndex(), previewKey(), returnIndex(items),
            returnCaption(items));
    return asked;
}

void Workshop::viewOf(ui::Ui& ui, const Readout& h, int padFocus) {
    refreshCards(h);
    // The preview follows the given focus alone; a hovered key left from view() is not consulted.
    std::optional<std::string_view> preview;
    if (padFocus >= 0 && static_cast<std::size_t>(padFocus) < h.choices.size())
        preview = h.choices[static_cast<std::size_t>(padFocus)];
    // The caption comes from the item table for a bare workshop state with default facts, so the
    // controller is not needed.
    ScreenState workshop;
    workshop.phase = Phase::workshop;
    // The return button is taken to follow the offers directly: with three offers, a padFocus of 3
    // lights it.
    compose(ui, h, padFocus, preview, h.choices.size(),
            returnCaption(screenItems(workshop, ScreenFacts{})));
}

}  // namespace skerryvale
