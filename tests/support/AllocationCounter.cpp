/*
 * Replaces the global operator new and delete with malloc-based ones that keep a tally for each
 * thread. The tally moves only while a scope is active on that thread, and a scope reports the
 * difference from the totals it found at its start. A scope must therefore be read and destroyed
 * on the thread that made it.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace skerryvale::testing {
namespace {

struct ThreadCounter {
    std::size_t count = 0;
    std::size_t bytes = 0;
    AllocationScope* active = nullptr;
};

ThreadCounter& counter() {
    // Constant initialization: reaching the counter from operator new does not call operator new
    // again.
    static thread_local ThreadCounter c;
    return c;
}

void noteAllocation(std::size_t size) {
    ThreadCounter& c = counter();
    if (c.active != nullptr) {
        ++c.count;
        c.bytes += size;
    }
}

void* allocate(std::size_t size, std::size_t alignment) {
    // Noted before the size is adjusted, so a request for 0 bytes counts as one allocation of 0
    // bytes, and a failed one counts too.
    noteAllocation(size);
    if (size == 0) size = 1;
    void* p = nullptr;
    if (alignment > alignof(std::max_align_t)) {
        // aligned_alloc wants a multiple of the alignment: 100 bytes at 64 become 163 / 64 * 64 =
        // 128.
        std::size_t rounded = (size + alignment - 1) / alignment * alignment;
        p = std::aligned_alloc(alignment, rounded);
    } else {
        p = std::malloc(size);
    }
    return p;
}

}  // namespace

AllocationScope::AllocationScope()
    : startCount_(counter().count), startBytes_(counter().bytes), outer_(counter().active) {
    counter().active = this;
}

AllocationScope::~AllocationScope() {
    // Scopes must end in reverse order. The totals stay as they are, so the outer scope's count
    // includes the inner one's.
    counter().active = outer_;
}

std::size_t AllocationScope::count() const {
    return counter().count - startCount_;
}
std::size_t AllocationScope::bytes() const {
    return counter().bytes - startBytes_;
}

}  // namespace skerryvale::testing

void* operator new(std::size_t size) {
    if (void* p = skerryvale::testing::allocate(size, 0)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
    return ::operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return skerryvale::testing::allocate(size, 0);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return skerryvale::testing::allocate(size, 0);
}
void* operator new(std::size_t size, std::align_val_t al) {
    if (void* p = skerryvale::testing::allocate(size, static_cast<std::size_t>(al))) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return ::operator new(size, al);
}
void operator delete(void* p) noexcept {
    // free takes memory from both malloc and aligned_alloc, so every form of delete can end here.
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
