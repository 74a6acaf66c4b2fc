/*
 * Mounts the gallery page once, checks that sample words of its controls are on it, then gathers
 * the colour tokens it paints with and resolves each in light and in dark. The gathering is a
 * recursive walk from every element the host finds, through its shape and its modifiers. All of it
 * lands in one token list, so the resolving loop has to come after the walk.
 */
#include "kit_gallery.hpp"
#include "tests/TandroApp/app/feature_fixture.hpp"

#include <gtest/gtest.h>

using namespace tandro;
using namespace tandro::feature_test;
using namespace tandro::kit::test;

// The page the screenshots show holds every control, and its tokens all resolve in both appearances.
TEST(KitGallery, ShowsEveryControlWithColoursTheRendererCanResolve) {
    ui::test::Host host;
    host.mount(KitGallery{});
    for (const char* text :
         {"Send invoice", "Sending\u2026", "Cancel", "Show all orders", "Open on the web", "Too many tries.",
          "AB", "Open", "Overdue", "Try again", "Loading\u2026", "No orders yet.", "$1,300.86"})
        EXPECT_TRUE(host.has(by::textContaining(text))) << text;
    EXPECT_EQ(host.find(by::placeholder("Search products")).value(), "brake pads");
    EXPECT_TRUE(host.has(by::button("Clear search")));

    // Every colour token anywhere in the page, modifiers and shapes alike.
    std::vector<std::string> tokens;
    // A gradient adds one token per stop, so an orb with five stops adds five.
    const auto collectPaint = [&](const ui::Paint& paint) {
        if (const auto* c = std::get_if<ui::Color>(&paint))
            tokens.push_back(c->token);
        else if (const auto* g = std::get_if<ui::RadialGradient>(&paint))
            for (const auto& stop : g->stops)
                tokens.push_back(stop.color.token);
    };
    // Held in a std::function because it calls itself: a background or an overlay carries a node
    // of its own, which can have a shape and modifiers in turn.
    std::function<void(const ui::Node&)> walk = [&](const ui::Node& node) {
        if (node.kind() == ui::Kind::Shape) {
            const auto& shape = node.data().as<ui::ShapeProps>().shape;
            if (shape.fillPaint)
                collectPaint(*shape.fillPaint);
            if (shape.stroke)
                collectPaint(shape.stroke->paint);
        }
        for (const auto& m : node.data().modifiers) {
            if (const auto* f = std::get_if<ui::mod::Foreground>(&m))
                collectPaint(f->paint);
            else if (const auto* b = std::get_if<ui::mod::Background>(&m))
                walk(b->content);
            else if (const auto* o = std::get_if<ui::mod::Overlay>(&m))
                walk(o->content);
            else if (const auto* s = std::get_if<ui::mod::Border>(&m))
                collectPaint(s->paint);
            else if (const auto* t = std::get_if<ui::mod::Tint>(&m))
                tokens.push_back(t->color.token);
            else if (const auto* sh = std::get_if<ui::mod::Shadow>(&m))
                tokens.push_back(sh->color.token);
        }
    };
    for (const auto& element : host.findAll(ui::test::Query{}))
        walk(element.instance().node());
    // Without a lower bound, a walk that found nothing would leave the loop below with nothing to
    // check, and the test would pass.
    EXPECT_GT(tokens.size(), 50u);
    for (const auto& token : tokens) {
        EXPECT_TRUE(kit::resolve(token, ui::ColorScheme::light)) << token;
        EXPECT_TRUE(kit::resolve(token, ui::ColorScheme::dark)) << token;
    }
}
