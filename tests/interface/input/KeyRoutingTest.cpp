/*
 * Checks how routeKey turns one key event and a KeyContext into an InputCommand, where the context
 * carries the screen, the facts, the bindings and modes such as text focus, rebinding and replay.
 * Small builders make the events, contexts and expected commands, and tables pair them row by row.
 * The first table settles which rule wins when several could claim a key; the second settles what
 * Return does once the player has bound it. Rows share no changing state, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <span>
#include <vector>

#include "interface/KeyRouting.h"

namespace skerryvale {
namespace {

using platform::KeyEvent;

constexpr KeyCode kW = 13, kSpace = 49, kReturn = 36, kEscape = 53, kP = 35, kU = 32, kM = 46;
constexpr KeyCode kK = 40;  // not bound

KeyEvent down(KeyCode code) {
    return KeyEvent{true, false, true, code, 0, 0};
}
KeyEvent up(KeyCode code) {
    return KeyEvent{false, false, true, code, 0, 0};
}
KeyEvent repeat(KeyCode code) {
    return KeyEvent{true, true, true, code, 0, 0};
}
KeyEvent withControl(KeyCode code) {
    return KeyEvent{true, false, true, code, 0, platform::modifier::control};
}
// The third flag is false here, so the 0 in the code field does not name a key. Routing must look
// at that flag before the code: in flight such a press passes, and while rebinding it ends the
// wait without binding anything.
KeyEvent unknownKey() {
    return KeyEvent{true, false, false, 0, 70, 0};
}

// Three workshop offers, so that the digits have something to install.
const std::vector<Upgrade>& offers() {
    // Static because contexts are handed views of this list, such as the two-element span made for
    // twoOffers; a local vector would leave them dangling.
    static const std::vector<Upgrade> three = {
        {"laser", "Laser", "", 20, std::nullopt},
        {"drones", "Drones", "", 4, std::nullopt},
        {"speed", "Flight engines", "", 10, std::nullopt},
    };
    return three;
}

// The offers are filled in for each phase, not just the workshop. That way a digit pressed in
// flight is shown to be held because of the phase, and not because there was nothing to install.
KeyContext in(Phase phase, Overlay overlay = Overlay::none) {
    KeyContext c;
    c.screen.phase = phase;
    c.screen.overlay = overlay;
    c.facts.flightSystemsReady = true;
    c.facts.offers = offers();
    return c;
}

// The default command has its handled flag false, which means the router leaves the event for
// others, such as a text field or the menus.
InputCommand pass() {
    return {};
}
// With no arguments this is a key that is taken but does nothing, which differs from pass(): the
// event goes no further. A key-up while rebinding and an auto-repeat in flight both end this way.
InputCommand consumed(Command command = Command::none, KeyCode code = 0) {
    return InputCommand{command, true, code, 0, false};
}
// The code travels with the command so that a later releaseKey with the same code can be matched
// to it. The last flag is true only when the key is bound to fire: Space gives true, W gives
// false.
InputCommand hold(KeyCode code, bool fire) {
    return InputCommand{Command::holdKey, true, code, 0, fire};
}
// The index counts from zero, so the digit 1 gives install(0) and the digit 3 gives install(2).
InputCommand install(int index) {
    return InputCommand{Command::installChoice, true, 0, index, false};
}

TEST(KeyRouting, FirstRuleThatAppliesDecides) {
    // Text focus together with the challenges overlay is the one pairing here in which Escape is
    // taken from the field; fieldElsewhere has focus without an overlay, and there Escape stays
    // with the field.
    KeyContext seed = in(Phase::paused, Overlay::challenges);
    seed.textFocus = true;
    KeyContext fieldElsewhere = in(Phase::hangar);
    fieldElsewhere.textFocus = true;
    // The controls overlay is open as well, so Escape has two possible meanings. Expecting
    // endRebinding instead of closeControls proves that rebinding is decided before the overlay.
    KeyContext rebinding = in(Phase::paused, Overlay::controls);
    rebinding.rebinding = true;
    KeyContext photo = in(Phase::paused);
    photo.screen.photoMode = true;
    const KeyContext log = in(Phase::paused, Overlay::log);
    const KeyContext challenges = in(Phase::hangar, Overlay::challenges);
    const KeyContext controls = in(Phase::paused, Overlay::controls);
    const KeyContext reset = in(Phase::paused, Overlay::reset);
    // The phase stays flight, where Space would fire, Escape would pause and W would be held. The
    // replay rows show that all three normal meanings give way.
    KeyContext replay = in(Phase::flight);
    replay.replaying = true;
    KeyContext twoOffers = in(Phase::workshop);
    // Keeps the first two offers, so the digit 3 asks for index 2 in a list of size 2. The key is
    // still taken, but no install command may come out.
    twoOffers.facts.offers = std::span<const Upgrade>(offers()).first(2);

    // Each row states the whole command, so a row fails on a wrong code, index or fire flag as
    // well as on a wrong action. When adding a rule, add a row where it competes with its
    // neighbours, as the Control shortcut does with rebinding.
    const struct {
        const char* name;
        KeyContext context;
        KeyEvent event;
        InputCommand expected;
    } cases[] = {
        {"a Control shortcut passes to the menus", in(Phase::flight), withControl(12), pass()},
        {"a Control shortcut even while rebinding", rebinding, withControl(kW), pass()},
        {"typing a seed: W goes to the field", seed, down(kW), pass()},
        {"typing a seed: Return goes to the field", seed, down(kReturn), pass()},
        {"typing a seed: Escape closes", seed, down(kEscape), consumed(Command::closeChallenges)},
        {"typing a seed: Escape's key-up goes to the field", seed, up(kEscape), pass()},
        {"a field outside an overlay: Escape goes to it", fieldElsewhere, down(kEscape), pass()},
        {"rebinding: a key-up is swallowed", rebinding, up(kW), consumed()},
        {"rebinding: Return becomes the key", rebinding, down(kReturn),
         consumed(Command::rebind, kReturn)},
        {"rebinding: an unbound key becomes the key", rebinding, down(kK),
         consumed(Command::rebind, kK)},
        {"rebinding: Escape keeps the old key", rebinding, down(kEscape),
         consumed(Command::endRebinding)},
        {"rebinding: a key without a code keeps it too", rebinding, unknownKey(),
         consumed(Command::endRebinding)},
        {"photo mode: Escape leaves it", photo, down(kEscape), consumed(Command::togglePhotoMode)},
        {"photo mode: Space passes", photo, down(kSpace), pass()},
        {"log", log, down(kEscape), consumed(Command::closeLog)},
        {"challenges", challenges, down(kEscape), consumed(Command::closeChallenges)},
        {"controls", controls, down(kEscape), consumed(Command::closeControls)},
        {"reset dialog", reset, down(kEscape), consumed(Command::cancelReset)},
        {"an overlay takes no other key", controls, down(kP), pass()},
        {"an overlay lets a key-up pass", controls, up(kEscape), pass()},
        {"replay: Space switches speed", replay, down(kSpace),
         consumed(Command::toggleReplaySpeed)},
        {"replay: Escape stops", replay, down(kEscape), consumed(Command::stopReplay)},
        {"replay: W passes", replay, down(kW), pass()},
        {"an unbound key passes", in(Phase::flight), down(kK), pass()},
        {"a key without a code passes", in(Phase::flight), unknownKey(), pass()},
        {"key-up of a bound key, any phase", in(Phase::workshop), up(kW),
         consumed(Command::releaseKey, kW)},
        {"auto-repeat is swallowed", in(Phase::flight), repeat(kW), consumed()},
        {"dying takes nothing", in(Phase::dying), down(kP), pass()},
        {"workshop: M mutes", in(Phase::workshop), down(kM), consumed(Command::toggleSound)},
        {"workshop: U leaves", in(Phase::workshop), down(kU), consumed(Command::workshop)},
        {"workshop: Escape leaves", in(Phase::workshop), down(kEscape),
         consumed(Command::workshop)},
        {"workshop: 1 installs the first", in(Phase::workshop), down(18), install(0)},
        {"workshop: 3 installs the third", in(Phase::workshop), down(20), install(2)},
        {"workshop: 3 without a third offer is taken", twoOffers, down(20), consumed()},
        {"workshop: W passes", in(Phase::workshop), down(kW), pass()},
        {"workshop: P passes", in(Phase::workshop), down(kP), pass()},
        {"flight: M mutes", in(Phase::flight), down(kM), consumed(Command::toggleSound)},
        {"flight: P pauses", in(Phase::flight), down(kP), consumed(Command::pause)},
        {"flight: Escape pauses", in(Phase::flight), down(kEscape), consumed(Command::pause)},
        {"paused: P resumes", in(Phase::paused), down(kP), consumed(Command::resume)},
        {"hangar: Escape pauses (which does nothing there)", in(Phase::hangar), down(kEscape),
         consumed(Command::pause)},
        {"flight: U opens the workshop", in(Phase::flight), down(kU), consumed(Command::workshop)},
        {"hangar: Return starts a campaign", in(Phase::hangar), down(kReturn),
         consumed(Command::startCampaign)},
        {"lost: Return starts a campaign", in(Phase::lost), down(kReturn),
         consumed(Command::startCampaign)},
        {"paused: Return resumes", in(Phase::paused), down(kReturn), consumed(Command::resume)},
        {"flight: Return does nothing", in(Phase::flight), down(kReturn), consumed()},
        {"flight: W is held", in(Phase::flight), down(kW), hold(kW, false)},
        {"flight: Space is held and fires", in(Phase::flight), down(kSpace), hold(kSpace, true)},
        {"flight: the up arrow is held", in(Phase::flight), down(126), hold(126, false)},
        {"hangar: W passes", in(Phase::hangar), down(kW), pass()},
        {"flight: 1 is held (reserved, unbound)", in(Phase::flight), down(18), hold(18, false)},
    };
    for (const auto& c : cases) EXPECT_EQ(routeKey(c.event, c.context), c.expected) << c.name;
}

// Return has built-in meanings for panels and can also be bound. In flight the binding decides,
// where unbound Return is merely swallowed; in the hangar and when paused the built-in meaning
// survives a binding to fire.
TEST(KeyRouting, ReturnBoundByThePlayerActsAsBound) {
    KeyBindings fireOnReturn = KeyBindings::standard();
    fireOnReturn.rebind(GameAction::fire, kReturn);
    KeyBindings upOnReturn = KeyBindings::standard();
    upOnReturn.rebind(GameAction::moveUp, kReturn);
    KeyBindings pauseOnReturn = KeyBindings::standard();
    pauseOnReturn.rebind(GameAction::pause, kReturn);
    const auto with = [](Phase phase, const KeyBindings& bindings) {
        KeyContext c = in(phase);
        // Only the address is stored, so the bindings must outlive the context. The three named
        // objects above last to the end of the test; passing a temporary would leave a dangling
        // pointer.
        c.bindings = &bindings;
        return c;
    };
    const struct {
        const char* name;
        KeyContext context;
        InputCommand expected;
    } cases[] = {
        {"fire in flight", with(Phase::flight, fireOnReturn), hold(kReturn, true)},
        {"move up in flight", with(Phase::flight, upOnReturn), hold(kReturn, false)},
        {"pause in flight", with(Phase::flight, pauseOnReturn), consumed(Command::pause)},
        {"fire key still starts from the hangar", with(Phase::hangar, fireOnReturn),
         consumed(Command::startCampaign)},
        {"fire key still resumes", with(Phase::paused, fireOnReturn), consumed(Command::resume)},
    };
    for (const auto& c : cases) EXPECT_EQ(routeKey(down(kReturn), c.context), c.expected) << c.name;
    // Space, no longer bound to fire, is a free key.
    EXPECT_EQ(routeKey(down(kSpace), with(Phase::flight, fireOnReturn)), pass());
}

}  // namespace
}  // namespace skerryvale
