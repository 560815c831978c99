#pragma once
// Per-frame data the GPU reads (instance records, effect quads) written into a ring of slots of
// one persistently mapped buffer. A slot is handed out again only once the GPU has finished the
// frame that last read it: each frame places a fence after its draws, and the next use of that
// slot waits for the fence first. Three slots let the CPU fill one while the GPU still reads the
// other two.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/gl/Objects.h"

namespace skerryvale::gl {

// The waiting rule of the ring, apart from GL so that it can be tested with fences of our own.
class SlotCycle {
public:
    static constexpr int kMaxSlots = 4;

    // What the cycle needs of fences: place one after the commands issued so far, wait for one
    // (false when it did not signal in time or the wait failed), and let one go.
    class Fences {
    public:
        virtual ~Fences() = default;
        virtual std::uintptr_t place() = 0;
        virtual bool wait(std::uintptr_t fence) = 0;
        virtual void drop(std::uintptr_t fence) = 0;
    };

    SlotCycle(int slots, Fences& fences);
    ~SlotCycle();
    SlotCycle(const SlotCycle&) = delete;
    SlotCycle& operator=(const SlotCycle&) = delete;

    // The slot the next frame may write, after waiting for the frame that last used it; none
    // when that frame has not finished in time (the caller skips its frame; the same slot is
    // tried again next time).
    std::optional<int> acquire();
    // The frame that acquired a slot has issued every command that reads it.
    void release();
    // Waits for every slot; false when one did not come free.
    bool drain();

    int slots() const { return slots_; }
    int next() const { return next_; }
    bool pending(int slot) const { return fences_[static_cast<std::size_t>(slot)] != 0; }

private:
    Fences& port_;
    int slots_;
    int next_ = 0;
    int current_ = -1;
    std::array<std::uintptr_t, kMaxSlots> fences_{};
};

// The cycle's fences as GL sync objects: a wait gives up after two seconds.
class SyncFences final : public SlotCycle::Fences {
public:
    std::uintptr_t place() override;
    bool wait(std::uintptr_t fence) override;
    void drop(std::uintptr_t fence) override;
};

class FrameRing {
public:
    // `slots` slots of at least `slotBytes` each. The buffer is made on the first acquire.
    FrameRing(std::size_t slotBytes, int slots = 3);
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // The next slot's bytes, at least `bytes` long (the ring grows, once all frames in flight
    // have finished, when a frame needs more); empty when no slot came free in time or the
    // buffer could not be made or mapped. Every acquire that returned bytes is followed by
    // release() once the frame's draws that read them are issued.
    std::span<std::byte> acquire(std::size_t bytes);
    void release();

    GLuint buffer() const { return buffer_.get(); }
    // Where the slot handed out last begins in buffer().
    std::size_t offset() const { return offset_; }
    std::size_t slotBytes() const { return slotBytes_; }

private:
    bool allocate(std::size_t slotBytes);

    SyncFences fences_;
    SlotCycle cycle_;
    Buffer buffer_;
    std::byte* mapped_ = nullptr;
    std::size_t slotBytes_;
    std::size_t offset_ = 0;
    bool acquired_ = false;
};

}  // namespace skerryvale::gl
