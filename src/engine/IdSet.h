#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace skerryvale {

// A small set of ids kept in a reserved vector: insertion keeps it sorted, so two sets with the
// same members compare and hash the same, and clearing keeps the storage (no allocation while
// the set stays within its reserve).
class IdSet {
public:
    void reserve(std::size_t n) { ids_.reserve(n); }
    bool contains(std::int64_t id) const {
        return std::binary_search(ids_.begin(), ids_.end(), id);
    }
    void insert(std::int64_t id) {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it == ids_.end() || *it != id) ids_.insert(it, id);
    }
    void clear() { ids_.clear(); }
    bool empty() const { return ids_.empty(); }
    std::size_t size() const { return ids_.size(); }
    auto begin() const { return ids_.begin(); }
    auto end() const { return ids_.end(); }
    void swap(IdSet& other) noexcept { ids_.swap(other.ids_); }

    friend bool operator==(const IdSet& a, const IdSet& b) { return a.ids_ == b.ids_; }

private:
    std::vector<std::int64_t> ids_;
};

}  // namespace skerryvale
