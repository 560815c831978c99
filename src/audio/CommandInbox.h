#pragma once

#include <array>
#include <cstddef>
#include <mutex>
#include <optional>
#include <vector>

#include "audio/SoundCommand.h"

namespace skerryvale::audio {

// The newest value of every control command, kept apart from the notes so that a burst of notes
// can never push out the command that mutes, fades or unmuffles the music.
struct ControlSlots {
    static constexpr int pumpCapacity = 16;

    std::optional<OriginCommand> origin;
    std::optional<MasterCommand> master;
    std::optional<FadeCommand> fade;
    std::optional<DuckCommand> duck;
    std::optional<MuffleCommand> muffle;
    std::optional<TapeStopCommand> tapeStop;
    std::array<PumpCommand, pumpCapacity> pumps{};  // in order of submission
    int pumpCount = 0;

    bool empty() const {
        return !origin && !master && !fade && !duck && !muffle && !tapeStop && pumpCount == 0;
    }
};

// What the render thread takes from the inbox at the start of a buffer.
struct ReceivedCommands {
    std::vector<NoteCommand> notes;  // capacity reserved; swapped, never reallocated
    ControlSlots controls;
};

// The one meeting point of the game thread and the render thread.
//
// The game side appends under a lock it may wait for (briefly: the other side holds it only to
// swap two vectors). The render side tries that lock once per buffer and never waits: when it
// is busy the commands simply wait for the next buffer. Notes beyond `noteCapacity` are dropped;
// control commands are never dropped, a newer one replaces the older of its kind. Values that
// would make the sound non-finite are rejected or clamped here, before they reach the mixer.
class CommandInbox {
public:
    static constexpr std::size_t noteCapacity = 512;

    CommandInbox();

    // Game thread.
    void submit(const SoundCommand& command);

    // Holds the lock while a whole step's commands are added.
    class Batch {
    public:
        explicit Batch(CommandInbox& inbox) : inbox_(inbox), lock_(inbox.mutex_) {}
        void add(const SoundCommand& command) { inbox_.append(command); }

    private:
        CommandInbox& inbox_;
        std::lock_guard<std::mutex> lock_;
    };

    // Render thread: swaps the pending notes into `into.notes` (which must be empty) and moves the
    // control slots over. Returns false, changing nothing, when the game side holds the lock.
    bool collect(ReceivedCommands& into);

    // A fresh `ReceivedCommands` with room for everything one collect can hand over.
    static ReceivedCommands makeReceiver();

private:
    void append(const SoundCommand& command);

    std::mutex mutex_;
    std::vector<NoteCommand> notes_;
    ControlSlots controls_;
};

}  // namespace skerryvale::audio
