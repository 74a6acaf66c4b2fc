/*
 * Builds the preview as a web page with a badge or a sentence laid over it. The body works from
 * two state cells: one holds the address or HTML on show, the other whether the page is loading.
 * Its task runs loadInto, which alone writes the first cell, and the web page's loading callback
 * writes the second. An address reaches the page only after previewable accepts it, while demo
 * mode supplies HTML and skips that test.
 */
#include "TandroApp/website/preview_pane.hpp"

#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "TandroApp/website/website_model.hpp"
#include "base/text/unicode.hpp"
#include "ui/nodes/web_page.hpp"
#include "ui/ui.hpp"

#include <memory>
#include <tuple>

namespace tandro {

namespace {

/// What the page shows now: none until something was loaded, then the last thing loaded.
struct Shown {
    std::optional<std::string> url{};
    std::optional<std::string> html{};
    bool operator==(const Shown&) const = default;
};

// Fills one field of Shown and leaves the other empty, so the page never gets both an address and
// HTML. With demo off and no previewable address nothing is written, and what was shown before
// stays.
rt::Task<void> loadInto(ui::State<Shown> shown, std::optional<std::string> url, bool demo, demo::Story story,
                        bool changeLive) {
    if (demo)
        shown.set(Shown{std::nullopt, PreviewPane::demoPage(story, url, changeLive)});
    else if (url && PreviewPane::previewable(*url))
        shown.set(Shown{*url, std::nullopt});
    co_return;
}

} // namespace

std::string PreviewPane::demoPage(demo::Story story, const std::optional<std::string>& url, bool changeLive) {
    return WebsiteDemo::page(url, story, changeLive);
}

// The scheme is compared without regard to case and must be followed by "://". "HTTP:x" gives the
// scheme "http" but fails, as ":x" does not start that way; text with no colon fails at once.
bool PreviewPane::previewable(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    const std::string scheme = text::lowercased(url.substr(0, colon));
    return (scheme == "https" || scheme == "http") && url.substr(colon).starts_with("://");
}

ui::Node PreviewPane::body(ui::Context& context) const {
    auto shown = context.state<Shown>("shown", Shown{});
    auto loading = context.state<bool>("loading", false);
    ui::WebPageOptions page{};
    page.url = shown->url.value_or("");
    page.html = shown->html;
    page.timeout = loadTimeout;
    page.interactive = interactive;
    page.onLoading = [loading](bool now) { loading.set(now); };
    ui::Node web = ui::WebPageView(std::move(page));
    web.frame(ui::FrameSpec{.maxWidth = phoneWidth ? std::optional<double>(390) : ui::infinity,
                            .maxHeight = ui::infinity})
        .testId("preview-page");
    ui::Node top = ui::Empty();
    if (*loading) {
        ui::Node spinner = ui::Spinner();
        spinner.controlSize(ui::ControlSize::small);
        top = ui::HStack({.alignment = ui::VAlign::center, .spacing = 8},
                         {spinner, kit::Text("Loading the preview\u2026", {.color = Palette::muted})});
        top.padding(10).background(kit::color(Palette::surface, 0.9), ui::capsule());
    } else if (!url && !demo) {
        top = kit::Text("Your website shows here once tandro has made it.", {.color = Palette::muted});
    }
    ui::Node stack = ui::ZStack({web, top});
    // The task's key holds the four inputs loadInto reads. An input added there belongs in the key
    // and in the closure too; phoneWidth and interactive only change how the page is laid out or
    // used.
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::fill3))
        .task(std::make_tuple(url, demo, story, changeLive),
              [shown, url = url, demo = demo, story = story, changeLive = changeLive] {
                  return loadInto(shown, url, demo, story, changeLive);
              });
    return stack;
}

} // namespace tandro
