/*
 * Turns latitudes and longitudes into points of a world square with sides of 1, and those into
 * viewport points by scaling with the world's width at the camera's zoom. Viewport points are
 * measured from the camera's projected centre. Panning and zooming go through the same two
 * conversions in reverse to find a new centre, and the tile search lays a grid over the scaled
 * square. Nothing is kept between calls.
 */
#include "ui/core/map_projection.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace tandro::ui::mercator {

namespace {

double worldWidth(double zoom) {
    return tileSize * std::exp2(zoom);
}

} // namespace

// The latitude is cut first because y runs off to infinity at the poles. The longitude is not
// wrapped: 190 gives an x above 1. Latitude 0, longitude 0 gives {0.5, 0.5}.
Point project(LatLng place) {
    const double lat = std::clamp(place.latitude, -maxLatitude, maxLatitude) * std::numbers::pi / 180;
    const double x = (place.longitude + 180) / 360;
    const double y = 0.5 - std::log(std::tan(std::numbers::pi / 4 + lat / 2)) / (2 * std::numbers::pi);
    return {x, y};
}

LatLng unproject(Point world) {
    const double lng = world.x * 360 - 180;
    const double lat = std::atan(std::sinh(std::numbers::pi * (1 - 2 * world.y))) * 180 / std::numbers::pi;
    return {lat, lng};
}

Point toView(const MapCamera& camera, Size size, LatLng place) {
    const double w = worldWidth(camera.zoom);
    const Point c = project({camera.latitude, camera.longitude});
    const Point p = project(place);
    return {size.width / 2 + (p.x - c.x) * w, size.height / 2 + (p.y - c.y) * w};
}

LatLng fromView(const MapCamera& camera, Size size, Point point) {
    const double w = worldWidth(camera.zoom);
    const Point c = project({camera.latitude, camera.longitude});
    return unproject({c.x + (point.x - size.width / 2) / w, c.y + (point.y - size.height / 2) / w});
}

MapCamera fit(const std::vector<LatLng>& places, Size size, double margin) {
    return fit(places, size, margin, margin);
}

MapCamera fit(const std::vector<LatLng>& places, Size size, double marginX, double marginY) {
    if (places.empty())
        return {0, 0, 1};
    Point low = project(places.front());
    Point high = low;
    for (const auto& place : places) {
        const Point p = project(place);
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    // The middle is taken on the square, not in degrees: y is not linear in latitude, so an
    // average latitude would sit off centre.
    const LatLng centre = unproject({(low.x + high.x) / 2, (low.y + high.y) / 2});
    // At least one point of room keeps the logarithms below defined when the margins use up the
    // viewport.
    const double roomX = std::max(size.width - 2 * marginX, 1.0);
    const double roomY = std::max(size.height - 2 * marginY, 1.0);
    double zoom = maxZoom;
    // An axis without extent sets no limit, which also avoids dividing by zero. A span of 0.5 in
    // 512 points gives log2(512 / 128) = 2; the smaller zoom of both axes wins.
    if (high.x > low.x)
        zoom = std::min(zoom, std::log2(roomX / ((high.x - low.x) * tileSize)));
    if (high.y > low.y)
        zoom = std::min(zoom, std::log2(roomY / ((high.y - low.y) * tileSize)));
    return {centre.latitude, centre.longitude, std::max(zoom, 0.0)};
}

MapCamera panned(const MapCamera& camera, Point delta) {
    // With an empty size the viewport's centre is its origin, so the point at -delta is the place
    // that becomes the new centre.
    const Size unit{0, 0};
    const LatLng now = fromView(camera, unit, {-delta.x, -delta.y});
    return {now.latitude, now.longitude, camera.zoom};
}

// Going one level in with the focus 100 points right of the centre, the held place lands at 200,
// so the content is slid back by 100.
MapCamera zoomed(const MapCamera& camera, Size size, Point focus, double steps) {
    const LatLng held = fromView(camera, size, focus);
    MapCamera next = camera;
    next.zoom = std::clamp(camera.zoom + steps, 0.0, 20.0);
    // Move the centre so that the held place is under the focus again.
    const Point drift = toView(next, size, held);
    return panned(next, {focus.x - drift.x, focus.y - drift.y});
}

std::vector<TileInView> tilesInView(const MapCamera& camera, Size size, int deepest) {
    std::vector<TileInView> out;
    // Written as negations so that a NaN size is turned away too.
    if (!(size.width > 0) || !(size.height > 0))
        return out;
    const int level = std::clamp(static_cast<int>(std::lround(camera.zoom)), 0, std::max(deepest, 0));
    const double count = std::exp2(level);
    const double world = worldWidth(camera.zoom);
    // The side of a drawn tile: at zoom 2.4 the level is 2 and a tile is 256 * 2^0.4, about 338
    // points.
    const double side = world / count;
    const Point c = project({camera.latitude, camera.longitude});
    // The world point at the viewport's top left corner, and how many tiles of this level the view spans.
    const double left = c.x * world - size.width / 2;
    const double top = c.y * world - size.height / 2;
    const auto first = static_cast<std::int64_t>(std::floor(left / side));
    // A camera further out than the world's least zoom would ask for the world many times over.
    const auto last = std::min(first + 64, static_cast<std::int64_t>(std::floor((left + size.width) / side)));
    const auto firstRow = std::max<std::int64_t>(0, static_cast<std::int64_t>(std::floor(top / side)));
    const auto lastRow =
        std::min<std::int64_t>(static_cast<std::int64_t>(count) - 1,
                               static_cast<std::int64_t>(std::floor((top + size.height) / side)));
    const auto columns = static_cast<std::int64_t>(count);
    for (std::int64_t row = firstRow; row <= lastRow; ++row)
        for (std::int64_t column = first; column <= last; ++column) {
            // Wraps the column into the grid, negative ones included: with 4 columns, -1 becomes
            // 3. The rectangle below keeps the unwrapped column, so repeated worlds lie side by
            // side.
            const std::int64_t x = ((column % columns) + columns) % columns;
            out.push_back({{level, x, row},
                           {static_cast<double>(column) * side - left, static_cast<double>(row) * side - top,
                            side, side}});
        }
    return out;
}

} // namespace tandro::ui::mercator
