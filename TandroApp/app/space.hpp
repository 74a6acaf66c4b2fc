#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// Where the person works: one of their businesses (by id) or the personal space Me.
struct Space {
    /// The business's id; none for Me.
    std::optional<std::string> businessId{};

    static Space me() { return {}; }
    static Space business(std::string id) { return Space{std::move(id)}; }

    [[nodiscard]] bool isMe() const { return !businessId; }
    bool operator==(const Space&) const = default;

    /// As remembered under "tandro.space": "me", or "business:" followed by the id.
    [[nodiscard]] std::string stored() const;
    /// The space of a remembered text; none for a text of another form.
    static std::optional<Space> from(std::string_view stored);
};

} // namespace tandro
