#include "interface/GamepadMenu.h"

#include "engine/Numerics.h"

namespace skerryvale {

namespace {

InputCommand command(Command c, int index = 0) {
    InputCommand out;
    out.command = c;
    out.handled = true;
    out.index = index;
    return out;
}

int phaseItemCount(const MenuScreen& screen) {
    switch (screen.phase) {
        case Phase::hangar:
        case Phase::lost:
            return screen.hasReplay ? 5 : 4;
        case Phase::paused:
            return 4;
        case Phase::workshop:
            return (screen.offers > 0 ? screen.offers : 0) + 1;
        default:
            return 1;
    }
}

}  // namespace

int focusItemCount(const MenuScreen& screen) {
    if (screen.showChallenges) return 3;
    if (screen.showControls) return 8;
    if (screen.confirmReset) return 2;
    return phaseItemCount(screen);
}

int movedFocus(int focus, int direction, int count) {
    if (count <= 0) return focus;
    // A focus left over from a larger screen wraps into this one.
    return wrapIndex(wrapIndex(focus, count) + wrapIndex(direction, count), count);
}

InputCommand activateFocus(const MenuScreen& screen, int focus) {
    if (screen.showLog) return command(Command::closeLog);
    if (screen.confirmReset) {
        return command(focus == 0 ? Command::resetCampaign : Command::cancelReset);
    }
    if (screen.showChallenges) {
        if (focus == 0) return command(Command::startDaily);
        if (focus == 1) return command(Command::startWeekly);
        return command(Command::startBossRush);
    }
    if (screen.showControls) return command(Command::toggleAutofire);
    if (screen.photoMode) return command(Command::copyPhoto);
    switch (screen.phase) {
        case Phase::hangar:
        case Phase::lost:
            switch (focus) {
                case 0:
                    return command(Command::startCampaign);
                case 1:
                    return command(Command::openChallenges);
                case 2:
                    return command(Command::startPractice);
                case 3:
                    return command(Command::openControls);
                case 4:
                    if (screen.hasReplay) return command(Command::startReplay);
                    break;
                default:
                    break;
            }
            return {};
        case Phase::paused:
            switch (focus) {
                case 0:
                    return command(Command::resume);
                case 1:
                    return command(Command::togglePhotoMode);
                case 2:
                    return command(Command::openControls);
                case 3:
                    return command(Command::requestReset);
                default:
                    return {};
            }
        case Phase::workshop:
            if (focus >= 0 && focus < screen.offers) return command(Command::installChoice, focus);
            if (focus == (screen.offers > 0 ? screen.offers : 0)) return command(Command::workshop);
            return {};
        default:
            return {};
    }
}

InputCommand cancelCommand(const MenuScreen& screen) {
    if (screen.showLog) return command(Command::closeLog);
    if (screen.showChallenges) return command(Command::closeChallenges);
    if (screen.showControls) return command(Command::closeControls);
    if (screen.confirmReset) return command(Command::cancelReset);
    if (screen.photoMode) return command(Command::togglePhotoMode);
    if (screen.phase == Phase::paused) return command(Command::resume);
    if (screen.phase == Phase::workshop) return command(Command::workshop);
    return {};
}

InputCommand menuButtonCommand(const MenuScreen& screen) {
    if (screen.showLog || screen.confirmReset || screen.showChallenges || screen.showControls) {
        return {};
    }
    if (screen.photoMode) return command(Command::togglePhotoMode);
    if (screen.phase == Phase::flight) return command(Command::pause);
    if (screen.phase == Phase::paused) return command(Command::resume);
    return {};
}

bool menuPollWanted(bool gamepadBound, bool overlayOpen, Phase phase) {
    return gamepadBound && (overlayOpen || phase != Phase::flight);
}

GamepadMenu::Poll GamepadMenu::poll(const platform::GamepadState& pad, double now) {
    const auto& stick = pad.leftThumbstick;
    int horizontal = 0;
    if (pad.dpad.right || stick.x > kStickThreshold) {
        horizontal = 1;
    } else if (pad.dpad.left || stick.x < -kStickThreshold) {
        horizontal = -1;
    }
    int vertical = 0;
    if (pad.dpad.down || stick.y < -kStickThreshold) {
        vertical = 1;
    } else if (pad.dpad.up || stick.y > kStickThreshold) {
        vertical = -1;
    }
    const int direction = vertical != 0 ? vertical : horizontal;

    Poll out;
    if (direction != 0) {
        if (direction != lastDirection_) {
            cooldown_ = now + kFirstRepeat;
            out.move = direction;
        } else if (now >= cooldown_) {
            cooldown_ = now + kRepeat;
            out.move = direction;
        }
    }
    lastDirection_ = direction;
    out.activate = pad.buttonA.pressed && !lastA_;
    lastA_ = pad.buttonA.pressed;
    out.cancel = pad.buttonB.pressed && !lastB_;
    lastB_ = pad.buttonB.pressed;
    out.menu = pad.buttonMenu.pressed && !lastMenu_;
    lastMenu_ = pad.buttonMenu.pressed;
    return out;
}

void GamepadMenu::reset(bool menuHeld) {
    lastA_ = false;
    lastB_ = false;
    lastMenu_ = menuHeld;
    lastDirection_ = 0;
}

}  // namespace skerryvale
