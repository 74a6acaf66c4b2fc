#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace tandro {

/// The symbol and tint of a waiting item, picked from its kind.
struct WaitingIcon {
    enum class Case { email, text, calendar, call, money, code, mac, other };

    /// From the kind's first dot-separated piece, lower-cased, matched whole ("gmail.thread" is email;
    /// "whatsappbusiness" is other).
    explicit WaitingIcon(std::string_view kind);
    constexpr WaitingIcon(Case value) : value(value) {}

    /// A name of the system symbol set.
    std::string_view symbol() const;
    /// 0xRRGGBB.
    std::uint32_t tint() const;

    Case value;
    bool operator==(const WaitingIcon&) const = default;
};

} // namespace tandro

template <> struct std::hash<tandro::WaitingIcon> {
    std::size_t operator()(const tandro::WaitingIcon& icon) const noexcept {
        return std::hash<int>()(static_cast<int>(icon.value));
    }
};
