#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace tandro {

/// What a link asks the client to do natively.
struct DeepLink {
    /// Show Home, in that business when given.
    struct home {
        std::optional<std::string> org{};
        bool operator==(const home&) const = default;
    };
    /// Open this page of the web app in the browser.
    struct web {
        std::string url{};
        bool operator==(const web&) const = default;
    };
    /// Approve the sign-in of another computer.
    struct approveComputer {
        std::string code{};
        bool operator==(const approveComputer&) const = default;
    };
    /// Switch to the personal space.
    struct me {
        bool operator==(const me&) const = default;
    };

    std::variant<home, web, approveComputer, me> value;

    template <class C> [[nodiscard]] bool is() const { return std::holds_alternative<C>(value); }
    template <class C> [[nodiscard]] const C& as() const { return std::get<C>(value); }
    bool operator==(const DeepLink&) const = default;

    /// The hosts of the service's web app (lower case).
    static constexpr std::array<std::string_view, 2> ownHosts{"tandro.app", "www.tandro.app"};

    /// The link of a URL in the app's scheme "tandro" or an https link on the service's own hosts (or the
    /// configured server's); none for anything else.
    static std::optional<DeepLink> parse(std::string_view url, std::string_view server);
    /// The link of a push notification's relative link ("/..."), resolved against the server.
    static std::optional<DeepLink> parsePushLink(std::string_view pushLink, std::string_view server);
};

} // namespace tandro
