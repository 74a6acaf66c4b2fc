#include "ui/core/map_projection.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace tandro::ui;
namespace m = tandro::ui::mercator;

namespace {

constexpr double near = 1e-9;

TEST(MapProjection, PlacesOnTheWorldSquareAndBack) {
    struct Case {
        m::LatLng place;
        Point world;
    };
    const std::vector<Case> cases{
        {{0, 0}, {0.5, 0.5}},
        {{0, -180}, {0, 0.5}},
        {{0, 90}, {0.75, 0.5}},
        {{m::maxLatitude, 0}, {0.5, 0}},
        {{-m::maxLatitude, 180}, {1, 1}},
        {{89.9, 0}, {0.5, 0}}, // beyond the edge: cut to it
    };
    for (const auto& c : cases) {
        const Point p = m::project(c.place);
        EXPECT_NEAR(p.x, c.world.x, 1e-7) << c.place.latitude << "," << c.place.longitude;
        EXPECT_NEAR(p.y, c.world.y, 1e-7) << c.place.latitude << "," << c.place.longitude;
    }
    for (const m::LatLng place : {m::LatLng{49.28, -123.12}, m::LatLng{-33.87, 151.21}, m::LatLng{0, 0}}) {
        const auto back = m::unproject(m::project(place));
        EXPECT_NEAR(back.latitude, place.latitude, near);
        EXPECT_NEAR(back.longitude, place.longitude, near);
    }
}

TEST(MapProjection, TheCameraPutsItsCentreMidViewAndZoomDoublesDistances) {
    const Size view{400, 300};
    const MapCamera camera{49.28, -123.12, 12};
    const Point mid = m::toView(camera, view, {49.28, -123.12});
    EXPECT_NEAR(mid.x, 200, near);
    EXPECT_NEAR(mid.y, 150, near);
    const Point east = m::toView(camera, view, {49.28, -123.10});
    const Point closer = m::toView(MapCamera{49.28, -123.12, 13}, view, {49.28, -123.10});
    EXPECT_NEAR(closer.x - 200, 2 * (east.x - 200), 1e-6);
    const auto under = m::fromView(camera, view, east);
    EXPECT_NEAR(under.longitude, -123.10, near);
    EXPECT_NEAR(under.latitude, 49.28, near);
    // Dragging the content right shows what lay to the west; a zoom keeps the place under the pointer.
    const MapCamera dragged = m::panned(camera, {100, 0});
    EXPECT_LT(dragged.longitude, camera.longitude);
    EXPECT_NEAR(m::toView(dragged, view, {49.28, -123.12}).x, 300, 1e-6);
    const MapCamera zoomed = m::zoomed(camera, view, east, 1);
    EXPECT_EQ(zoomed.zoom, 13);
    EXPECT_NEAR(m::toView(zoomed, view, {49.28, -123.10}).x, east.x, 1e-6);
}

TEST(MapProjection, FittingFramesEveryPlaceInsideTheMargin) {
    struct Case {
        std::string name;
        std::vector<m::LatLng> places;
        Size view;
    };
    // The demo's 5 by 5 grid of 2 km around a shop, a wide and a tall spread.
    std::vector<m::LatLng> grid;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 5; ++c)
            grid.push_back({49.28 + 2.0 * (2 - r) / 111.0, -123.12 + 2.0 * (c - 2) / 72.4});
    const std::vector<Case> cases{
        {"grid", grid, {600, 480}},
        {"wide", {{10, -20}, {12, 40}}, {800, 300}},
        {"tall", {{-40, 5}, {60, 6}}, {300, 800}},
    };
    for (const auto& c : cases) {
        const MapCamera camera = m::fit(c.places, c.view, 36);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
        for (const auto& place : c.places) {
            const Point p = m::toView(camera, c.view, place);
            left = std::min(left, p.x);
            right = std::max(right, p.x);
            top = std::min(top, p.y);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_GE(left, 36 - 1e-6) << c.name;
        EXPECT_LE(right, c.view.width - 36 + 1e-6) << c.name;
        EXPECT_GE(top, 36 - 1e-6) << c.name;
        EXPECT_LE(bottom, c.view.height - 36 + 1e-6) << c.name;
        // As close as it goes: one side touches its margin.
        EXPECT_TRUE(std::abs(left - 36) < 1e-6 || std::abs(top - 36) < 1e-6) << c.name;
        EXPECT_NEAR((left + right) / 2, c.view.width / 2, 1e-6) << c.name;
    }
    const MapCamera one = m::fit({{49.28, -123.12}}, {400, 300}, 36);
    EXPECT_NEAR(one.latitude, 49.28, near);
    EXPECT_NEAR(one.longitude, -123.12, near);
    EXPECT_EQ(one.zoom, m::maxZoom);
    EXPECT_EQ(m::fit({}, {400, 300}, 36), (MapCamera{0, 0, 1}));
}

// The tiles in view cover the viewport edge to edge at the camera's scale, each where its own corner
// projects, at the nearest zoom level; columns go on across the antimeridian and rows end at the world's
// edges.
TEST(MapProjection, TheTilesInViewCoverTheViewportAtTheNearestLevel) {
    struct Case {
        std::string name;
        MapCamera camera;
        Size view;
        int deepest;
        int level;
    };
    const std::vector<Case> cases{
        {"a town", {49.28, -123.12, 12.3}, {600, 480}, 19, 12},
        {"between levels", {49.28, -123.12, 12.6}, {600, 480}, 19, 13},
        {"deeper than the server", {49.28, -123.12, 18.8}, {300, 200}, 17, 17},
        {"across the antimeridian", {0, 179.99, 3}, {800, 300}, 19, 3},
        {"the whole world", {0, 0, 0}, {700, 500}, 19, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tiles = m::tilesInView(c.camera, c.view, c.deepest);
        ASSERT_FALSE(tiles.empty());
        const double count = std::exp2(c.level);
        const double side = 256 * std::exp2(c.camera.zoom - c.level);
        double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9, area = 0;
        for (const auto& t : tiles) {
            EXPECT_EQ(t.tile.zoom, c.level);
            EXPECT_GE(t.tile.x, 0);
            EXPECT_LT(t.tile.x, count);
            EXPECT_GE(t.tile.y, 0);
            EXPECT_LT(t.tile.y, count);
            EXPECT_NEAR(t.rect.width, side, 1e-6);
            EXPECT_NEAR(t.rect.height, side, 1e-6);
            // Some part of it shows.
            EXPECT_LT(t.rect.x, c.view.width);
            EXPECT_GT(t.rect.x + t.rect.width, 0);
            left = std::min(left, t.rect.x);
            right = std::max(right, t.rect.x + side);
            top = std::min(top, t.rect.y);
            bottom = std::max(bottom, t.rect.y + side);
            area += side * side;
            // The tile's corner is where its place on the world square shows (a column over the
            // antimeridian is the same column one world away).
            const Point corner =
                m::toView(c.camera, c.view, m::unproject({t.tile.x / count, t.tile.y / count}));
            const double world = 256 * std::exp2(c.camera.zoom);
            EXPECT_NEAR(std::remainder(corner.x - t.rect.x, world), 0, 1e-6);
            EXPECT_NEAR(corner.y, t.rect.y, 1e-6);
        }
        EXPECT_LE(left, 0);
        EXPECT_GE(right, c.view.width);
        // Rows stop at the world's edges; within them the view is covered, and no tile is there twice.
        const double worldTop = m::toView(c.camera, c.view, {m::maxLatitude, 0}).y;
        const double worldBottom = m::toView(c.camera, c.view, {-m::maxLatitude, 0}).y;
        EXPECT_GE(top, worldTop - 1e-6);
        EXPECT_LE(top, std::max(0.0, worldTop) + 1e-6);
        EXPECT_LE(bottom, worldBottom + 1e-6);
        EXPECT_GE(bottom, std::min(c.view.height, worldBottom) - 1e-6);
        EXPECT_NEAR(area, (right - left) * (bottom - top), 1e-3);
    }
    EXPECT_TRUE(m::tilesInView({0, 0, 3}, {0, 300}, 19).empty());
}

} // namespace
