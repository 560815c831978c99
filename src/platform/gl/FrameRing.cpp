/*
 * Lets the CPU write one frame's data into a persistently mapped buffer while the GPU still reads
 * earlier frames from other slots. SlotCycle hands out slots in turn, placing a fence at release
 * and waiting on it before that slot is reused; FrameRing turns the slot number into a span of
 * memory. Release must follow the commands that read the slot, since a fence covers only what was
 * issued before it.
 */
#include "platform/gl/FrameRing.h"

#include <algorithm>

namespace skerryvale::gl {

SlotCycle::SlotCycle(int slots, Fences& fences)
    : port_(fences), slots_(std::clamp(slots, 1, kMaxSlots)) {}

SlotCycle::~SlotCycle() {
    for (std::uintptr_t& f : fences_) {
        if (f != 0) port_.drop(f);
        f = 0;
    }
}

std::optional<int> SlotCycle::acquire() {
    const int slot = next_;
    std::uintptr_t& fence = fences_[static_cast<std::size_t>(slot)];
    if (fence != 0) {
        // On failure neither the fence nor next_ has changed, so the next call tries the same slot
        // again.
        if (!port_.wait(fence)) return std::nullopt;
        port_.drop(fence);
        fence = 0;
    }
    current_ = slot;
    next_ = (slot + 1) % slots_;
    return slot;
}

void SlotCycle::release() {
    if (current_ < 0) return;
    std::uintptr_t& fence = fences_[static_cast<std::size_t>(current_)];
    if (fence != 0) port_.drop(fence);
    fence = port_.place();
    current_ = -1;
}

bool SlotCycle::drain() {
    for (std::uintptr_t& f : fences_) {
        if (f == 0) continue;
        if (!port_.wait(f)) return false;
        port_.drop(f);
        f = 0;
    }
    return true;
}

std::uintptr_t SyncFences::place() {
    return reinterpret_cast<std::uintptr_t>(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
}

bool SyncFences::wait(std::uintptr_t fence) {
    // Two seconds: far beyond any frame, short of a hang.
    constexpr GLuint64 kTimeout = 2'000'000'000;
    // The flush bit sends the fence to the GPU; unsent, it might never signal. A timeout or an
    // error counts as not finished.
    const GLenum status =
        glClientWaitSync(reinterpret_cast<GLsync>(fence), GL_SYNC_FLUSH_COMMANDS_BIT, kTimeout);
    return status == GL_ALREADY_SIGNALED || status == GL_CONDITION_SATISFIED;
}

void SyncFences::drop(std::uintptr_t fence) {
    glDeleteSync(reinterpret_cast<GLsync>(fence));
}

// No GL buffer is made here; the first acquire() allocates it.
FrameRing::FrameRing(std::size_t slotBytes, int slots)
    : cycle_(slots, fences_), slotBytes_(std::max<std::size_t>(slotBytes, 256)) {}

FrameRing::~FrameRing() {
    if (mapped_ != nullptr) glUnmapNamedBuffer(buffer_.get());
}

bool FrameRing::allocate(std::size_t slotBytes) {
    if (mapped_ != nullptr) {
        glUnmapNamedBuffer(buffer_.get());
        mapped_ = nullptr;
    }
    buffer_.reset();
    // Slots start on 256-byte boundaries, which every uniform and storage binding accepts.
    slotBytes = (slotBytes + 255) / 256 * 256;
    // A request of 300 bytes has become 512, so three slots take 1536.
    const std::size_t total = slotBytes * static_cast<std::size_t>(cycle_.slots());
    Buffer buffer = createBuffer();
    if (!buffer) return false;
    // Clears errors left by earlier calls, so the check below sees only its own; the bound stops a
    // loop on an error that never clears.
    for (int i = 0; i < 16 && glGetError() != GL_NO_ERROR; ++i) {
    }
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    glNamedBufferStorage(buffer.get(), static_cast<GLsizeiptr>(total), nullptr, flags);
    if (glGetError() != GL_NO_ERROR) return false;
    void* p = glMapNamedBufferRange(buffer.get(), 0, static_cast<GLsizeiptr>(total), flags);
    if (p == nullptr) return false;
    buffer_ = std::move(buffer);
    mapped_ = static_cast<std::byte*>(p);
    slotBytes_ = slotBytes;
    return true;
}

std::span<std::byte> FrameRing::acquire(std::size_t bytes) {
    if (acquired_) release();
    if (mapped_ == nullptr || bytes > slotBytes_) {
        // A bigger buffer replaces the old one only when no frame in flight still reads it.
        if (!cycle_.drain()) return {};
        // Doubling keeps reallocations rare: from 256, a need of 1000 gives 1024.
        std::size_t size = std::max(slotBytes_, std::size_t{256});
        while (size < bytes) size *= 2;
        if (!allocate(size)) return {};
    }
    const std::optional<int> slot = cycle_.acquire();
    if (!slot) return {};
    acquired_ = true;
    offset_ = static_cast<std::size_t>(*slot) * slotBytes_;
    // The span covers the whole slot, often more than asked; an empty one means failure.
    return {mapped_ + offset_, slotBytes_};
}

void FrameRing::release() {
    if (!acquired_) return;
    cycle_.release();
    acquired_ = false;
}

}  // namespace skerryvale::gl
