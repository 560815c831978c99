/*
 * Carries commands from the game thread to the render thread. Each command is checked and clamped
 * as it is stored, under the lock, so the render side receives values already in range. Notes and
 * pumps pile up in order, while other controls overwrite their slot; one collect then takes
 * everything and leaves the inbox empty.
 */
#include "audio/CommandInbox.h"

#include <algorithm>
#include <cmath>

namespace skerryvale::audio {

namespace {

bool finite(double v) {
    return std::isfinite(v);
}

// One overload per command type, chosen by std::visit. It writes through references into the
// inbox, so the caller must hold the lock.
struct Sanitizer {
    std::vector<NoteCommand>& notes;
    ControlSlots& controls;

    void operator()(const NoteCommand& c) const {
        // A note is dropped if its time isn't finite, if 512 are already waiting, or if playable
        // returns nothing.
        if (!finite(c.time) || notes.size() >= CommandInbox::noteCapacity) return;
        if (std::optional<SynthNote> note = playable(c.note)) notes.push_back({*note, c.time});
    }
    void operator()(const OriginCommand& c) const {
        if (finite(c.epoch)) controls.origin = c;
    }
    void operator()(const MasterCommand& c) const {
        if (finite(c.level)) controls.master = MasterCommand{std::clamp(c.level, 0.0, 4.0)};
    }
    void operator()(const FadeCommand& c) const {
        if (c.track < 0 || c.track > 4 || !finite(c.start) || !finite(c.duration)) return;
        controls.fade = FadeCommand{c.track, c.start, std::max(c.duration, 0.0)};
    }
    void operator()(const DuckCommand& c) const {
        if (!finite(c.depth) || !finite(c.time) || !finite(c.duration)) return;
        // A recovery time of zero would divide by zero in the recovery curve.
        controls.duck =
            DuckCommand{std::clamp(c.depth, 0.0, 1.0), c.time, std::max(c.duration, 0.001)};
    }
    void operator()(const PumpCommand& c) const {
        // Pumps queue up to 16 per collect instead of replacing one another, since each has its
        // own time.
        if (!finite(c.time) || controls.pumpCount >= ControlSlots::pumpCapacity) return;
        controls.pumps[controls.pumpCount++] = c;
    }
    void operator()(const MuffleCommand& c) const {
        // Infinite smoothing passes but NaN must be stopped here, because std::max(NaN, 0.0)
        // returns NaN.
        if (!finite(c.hz) || std::isnan(c.smoothing)) return;
        controls.muffle = MuffleCommand{std::clamp(c.hz, 1.0, 1e6), std::max(c.smoothing, 0.0)};
    }
    void operator()(const TapeStopCommand& c) const {
        // An empty start is valid: it releases the tape stop.
        if (c.start && !finite(*c.start)) return;
        controls.tapeStop = c;
    }
};

}  // namespace

// Both this vector and the receiver's are reserved in full, so after any number of swaps neither
// has to grow.
CommandInbox::CommandInbox() {
    notes_.reserve(noteCapacity);
}

ReceivedCommands CommandInbox::makeReceiver() {
    ReceivedCommands r;
    r.notes.reserve(noteCapacity);
    return r;
}

void CommandInbox::submit(const SoundCommand& command) {
    std::lock_guard<std::mutex> lock(mutex_);
    append(command);
}

void CommandInbox::append(const SoundCommand& command) {
    std::visit(Sanitizer{notes_, controls_}, command);
}

bool CommandInbox::collect(ReceivedCommands& into) {
    if (!mutex_.try_lock()) return false;
    // Notes left in the receiver would land back in the inbox and be delivered again, hence the
    // rule that it arrives empty.
    notes_.swap(into.notes);
    into.controls = controls_;
    controls_ = ControlSlots{};
    mutex_.unlock();
    return true;
}

}  // namespace skerryvale::audio
