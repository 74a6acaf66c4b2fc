#pragma once

#include "ui/core/geometry.hpp"
#include "ui/core/map_tiles.hpp"
#include "ui/core/props.hpp"

#include <optional>
#include <vector>

// Web Mercator for the map view: where a latitude and longitude lie on the world square, where they show in a
// viewport under a camera, and the camera that frames a set of places. Pure functions.
namespace tandro::ui::mercator {

// The world square's side at zoom 0, in points.
inline constexpr double tileSize = 256;
// Latitudes beyond this are cut to it (the square's edges).
inline constexpr double maxLatitude = 85.0511287798066;
// The closest a framing camera goes (a single place, or places a few metres apart).
inline constexpr double maxZoom = 17;

struct LatLng {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const LatLng&) const = default;
};

// A place on the world square: x east from the antimeridian, y south from the top edge, both 0 to 1.
Point project(LatLng place);
LatLng unproject(Point world);

// Where a place shows in a viewport of `size` whose centre the camera looks at.
Point toView(const MapCamera& camera, Size size, LatLng place);
// The place under a point of the viewport.
LatLng fromView(const MapCamera& camera, Size size, Point point);

// The camera that shows every place inside the viewport, `margin` points in from each edge, as close as
// `maxZoom`; zoom 1 over the meridian and equator without any place.
MapCamera fit(const std::vector<LatLng>& places, Size size, double margin);
// The same with `marginX` points in from the leading and trailing edges and `marginY` from the top and
// bottom.
MapCamera fit(const std::vector<LatLng>& places, Size size, double marginX, double marginY);

// The camera moved so that the content slides by `delta` points.
MapCamera panned(const MapCamera& camera, Point delta);
// The camera zoomed by `steps` levels, keeping the place under `focus` where it is.
MapCamera zoomed(const MapCamera& camera, Size size, Point focus, double steps);

// A base map's tile and where it is drawn in the viewport.
struct TileInView {
    MapTile tile{};
    Rect rect{};
    bool operator==(const TileInView&) const = default;
};

// The tiles that cover a viewport of `size` under the camera, at the zoom level nearest the camera's (none
// deeper than `deepest`), scaled to the camera's zoom. Columns go on around the antimeridian; rows end at the
// world's top and bottom edges.
std::vector<TileInView> tilesInView(const MapCamera& camera, Size size, int deepest);

} // namespace tandro::ui::mercator
