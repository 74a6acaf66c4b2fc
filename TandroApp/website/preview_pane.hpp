#pragma once

#include "TandroApp/app/demo_business.hpp"
#include "ui/core/context.hpp"
#include "ui/core/node.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace tandro {

/// The live preview of the website: a web page of its own that shows the address (or, in demo mode, the
/// built-in sample page), a loading badge while it loads, and a placeholder sentence with nothing to show.
/// A new identity gives a new page.
struct PreviewPane {
    std::optional<std::string> url{};
    bool demo = false;
    bool phoneWidth = false;
    /// Takes clicks and scrolling (a thumbnail does not).
    bool interactive = true;
    /// Whose sample page demo mode shows.
    demo::Story story = demo::Story::bikeShop;
    /// In demo: the person put the waiting change live, so the live site's page shows it.
    bool changeLive = false;

    /// Seconds a load may take before it is stopped.
    static constexpr double loadTimeout = 30;
    /// The sample page of demo mode at that address, loaded with the base "about:blank".
    static std::string demoPage(demo::Story story = demo::Story::bikeShop,
                                const std::optional<std::string>& url = std::nullopt,
                                bool changeLive = false);
    /// Only web addresses are shown in the preview.
    static bool previewable(std::string_view url);

    bool operator==(const PreviewPane&) const = default;
    ui::Node body(ui::Context& context) const;
};

} // namespace tandro
