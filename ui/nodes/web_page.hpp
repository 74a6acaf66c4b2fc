#pragma once

#include "ui/core/environment.hpp"
#include "ui/core/node.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tandro::ui {

/// What a web view shows and how: an address to load, or an HTML text with its base address. The renderer
/// keeps one page per node identity and loads again when the address or the text changes.
struct WebPageSpec {
    std::string url{};
    /// Shown instead of `url` when set; links in it resolve against `base`.
    std::optional<std::string> html{};
    std::string base{"about:blank"};
    /// Seconds after which a load still running is stopped; none waits as long as the page takes.
    std::optional<double> timeout{};
    /// Takes clicks and scrolling.
    bool interactive = true;
    /// Navigations to anything but http and https are refused (the HTML text given here excepted).
    bool webOnly = true;
    /// Told whenever the page starts or stops loading (main thread).
    std::function<void(bool loading)> onLoading{};
};

/// Where a web view node finds its whole description: the renderer and the test host read it here.
inline const EnvKey<std::shared_ptr<const WebPageSpec>> webPageKey{nullptr};

/// A web view of the page `spec` describes (its node records `spec.url`).
Node WebPageView(WebPageSpec spec);

} // namespace tandro::ui
