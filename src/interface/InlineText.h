#pragma once

// Text kept inside the object, for short labels that are rebuilt at every snapshot refresh and
// must not touch the heap. A piece that does not fit is left out whole, so the text never ends
// in a cut character.

#include <array>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace skerryvale {

template <std::size_t Capacity>
class InlineText {
public:
    InlineText() = default;
    explicit InlineText(std::string_view text) { append(text); }

    void clear() { size_ = 0; }
    InlineText& append(std::string_view piece) {
        if (piece.size() <= Capacity - size_) {
            piece.copy(chars_.data() + size_, piece.size());
            size_ += piece.size();
        }
        return *this;
    }
    InlineText& appendInteger(std::int64_t value) {
        std::array<char, 24> digits{};
        const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
        return append(
            std::string_view(digits.data(), static_cast<std::size_t>(written.ptr - digits.data())));
    }

    std::string_view view() const { return {chars_.data(), size_}; }
    operator std::string_view() const { return view(); }
    bool empty() const { return size_ == 0; }
    std::size_t size() const { return size_; }

    friend bool operator==(const InlineText& a, const InlineText& b) {
        return a.view() == b.view();
    }
    friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const InlineText& text) {
        return out << text.view();
    }

private:
    std::array<char, Capacity> chars_{};
    std::size_t size_ = 0;
};

}  // namespace skerryvale
