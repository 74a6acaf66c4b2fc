#include "TandroApp/website/preview_pane.hpp"

#include "TandroApp/kit/text.hpp"
#include "TandroApp/kit/view_paint.hpp"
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

rt::Task<void> loadInto(ui::State<Shown> shown, std::optional<std::string> url, bool demo,
                        demo::Story story) {
    if (demo)
        shown.set(Shown{std::nullopt, PreviewPane::demoPage(story)});
    else if (url && PreviewPane::previewable(*url))
        shown.set(Shown{*url, std::nullopt});
    co_return;
}

} // namespace

namespace {

// A business's home page: its banner (after its opening hours), name, sections, address, headline, lead, two
// buttons and a picture.
struct Page {
    const char* banner;
    const char* name;
    const char* sections;
    const char* address;
    const char* headline;
    const char* lead;
    const char* primary;
    const char* secondary;
    const char* picture;
};

const Page& pageOf(demo::Story story) {
    static const Page bikeShop{
        "Winter tune-ups are on",
        "Harbour Bike Repair",
        "<span>Repairs</span><span>Tune-ups</span><span>Parts</span><span>Visit us</span>",
        "2 Harbour Street",
        "Your bike, fixed right,<br>usually the same day.",
        "Tune-ups, wheel truing, fittings and parts from a small shop that rides all "
        "year round.",
        "Book a tune-up",
        "See the parts we stock",
        "&#x1F6B2;"};
    static const Page bakery{
        "Holiday cakes can be pre-ordered",
        "Juniper &amp; Salt Bakery",
        "<span>Breads</span><span>Cakes</span><span>Pre-order</span><span>Visit us</span>",
        "41 Juniper Lane",
        "Bread from the oven<br>before you wake.",
        "Sourdough, rye and celebration cakes, baked each morning by a small team.",
        "Pre-order a cake",
        "See today&rsquo;s breads",
        "&#x1F35E;"};
    return story == demo::Story::bakery ? bakery : bikeShop;
}

// "Open Monday to Saturday 9&ndash;6": the hours the business keeps, on the clock's face.
std::string opening(demo::Story story) {
    static constexpr const char* days[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                           "Thursday", "Friday", "Saturday"};
    const auto [first, last, from, to] = demo::openingHours(story);
    const auto hour = [](int minutes) {
        const int h = minutes / 60 % 12 == 0 ? 12 : minutes / 60 % 12;
        const int m = minutes % 60;
        return std::to_string(h) + (m ? (m < 10 ? ":0" : ":") + std::to_string(m) : "");
    };
    const std::string when = (last - first + 7) % 7 == 6 ? std::string("every day")
                                                         : std::string(days[first]) + " to " + days[last];
    return "Open " + when + " " + hour(from) + "&ndash;" + hour(to);
}

} // namespace

std::string PreviewPane::demoPage(demo::Story story) {
    const Page& p = pageOf(story);
    return std::string(R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>)") +
           p.name +
           R"(</title></head>
<body style="margin:0;background:#f8f5ef;color:#1d2a1f;font-family:-apple-system,system-ui,'Segoe UI',sans-serif">
<div style="background:#2e7d4a;color:#fff;text-align:center;font-size:14px;font-weight:600;padding:8px 12px">
)" + opening(story) +
           " &middot; " + p.banner +
           R"(</div>
<nav style="display:flex;justify-content:space-between;align-items:center;padding:20px 40px">
<div style="font-family:Georgia,serif;font-size:22px">)" +
           p.name + R"(</div>
<div style="display:flex;gap:22px;font-size:14px">)" +
           p.sections + R"(</div></nav>
<section style="display:flex;gap:32px;padding:30px 40px;align-items:center">
<div style="flex:1">
<div style="color:#2e7d4a;font-size:13px;font-weight:600">)" +
           p.address + R"(</div>
<h1 style="font-family:Georgia,serif;font-size:46px;line-height:1.05;font-weight:normal;margin:12px 0">)" +
           p.headline + R"(</h1>
<p style="font-size:16px;line-height:1.5;color:#3d4a40">)" +
           p.lead + R"(</p>
<div style="display:flex;gap:12px">
<span style="background:#2e7d4a;color:#fff;border-radius:20px;padding:10px 18px;font-size:14px">)" +
           p.primary + R"(</span>
<span style="border:1px solid #2e7d4a;color:#2e7d4a;border-radius:20px;padding:10px 18px;font-size:14px">)" +
           p.secondary + R"(</span>
</div></div>
<div style="flex:1;min-height:280px;border-radius:12px;background:linear-gradient(#cfe3d2 60%,#a9c9ae 60%);
display:flex;align-items:center;justify-content:center;font-size:120px">)" +
           p.picture + R"(</div>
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
    stack.frame(ui::FrameSpec{.maxWidth = ui::infinity, .maxHeight = ui::infinity})
        .background(kit::color(Palette::fill3))
        .task(std::make_tuple(url, demo, story),
              [shown, url = url, demo = demo, story = story] { return loadInto(shown, url, demo, story); });
    return stack;
}

} // namespace tandro
