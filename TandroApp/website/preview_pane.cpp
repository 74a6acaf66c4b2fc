#include "TandroApp/website/preview_pane.hpp"

#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
#include "base/text/unicode.hpp"
#include "ui/nodes/web_page.hpp"
#include "ui/ui.hpp"

#include <memory>

namespace tandro {

namespace {

/// What the page shows now: none until something was loaded, then the last thing loaded.
struct Shown {
    std::optional<std::string> url{};
    std::optional<std::string> html{};
    bool operator==(const Shown&) const = default;
};

rt::Task<void> loadInto(ui::State<Shown> shown, std::optional<std::string> url, bool demo) {
    if (demo)
        shown.set(Shown{std::nullopt, std::string(PreviewPane::demoPage())});
    else if (url && PreviewPane::previewable(*url))
        shown.set(Shown{*url, std::nullopt});
    co_return;
}

} // namespace

std::string_view PreviewPane::demoPage() {
    return R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Fern &amp; Petal</title></head>
<body style="margin:0;background:#f8f5ef;color:#1d2a1f;font-family:-apple-system,system-ui,'Segoe UI',sans-serif">
<div style="background:#2e7d4a;color:#fff;text-align:center;font-size:14px;font-weight:600;padding:8px 12px">
Open every day 9&ndash;6 &middot; Same-day delivery on orders before 2 pm</div>
<nav style="display:flex;justify-content:space-between;align-items:center;padding:20px 40px">
<div style="font-family:Georgia,serif;font-size:22px">Fern &amp; Petal</div>
<div style="display:flex;gap:22px;font-size:14px"><span>Bouquets</span><span>Weddings</span><span>Plants</span>
<span>Workshops</span><span>Visit us</span></div></nav>
<section style="display:flex;gap:32px;padding:30px 40px;align-items:center">
<div style="flex:1">
<div style="color:#2e7d4a;font-size:13px;font-weight:600">14 Elm Street, Riverton</div>
<h1 style="font-family:Georgia,serif;font-size:46px;line-height:1.05;font-weight:normal;margin:12px 0">Fresh flowers,
arranged by hand this morning.</h1>
<p style="font-size:16px;line-height:1.5;color:#3d4a40">Seasonal bouquets, wedding flowers and plants from a small
shop that knows its growers by name.</p>
<div style="display:flex;gap:12px">
<span style="background:#2e7d4a;color:#fff;border-radius:20px;padding:10px 18px;font-size:14px">Order a bouquet</span>
<span style="border:1px solid #2e7d4a;color:#2e7d4a;border-radius:20px;padding:10px 18px;font-size:14px">See this week&rsquo;s flowers</span>
</div></div>
<div style="flex:1;min-height:280px;border-radius:12px;background:linear-gradient(#cfe3d2 60%,#a9c9ae 60%);
display:flex;align-items:center;justify-content:center;font-size:120px">&#x1F490;</div>
</section></body></html>)";
}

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
    ui::WebPageSpec page{};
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
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::fill3))
        .task(std::make_pair(url, demo),
              [shown, url = url, demo = demo] { return loadInto(shown, url, demo); });
    return stack;
}

} // namespace tandro
