#pragma once

#include "ui/core/geometry.hpp"

namespace tandro::ui::qt {

/// Where a child of `size` starts inside `room` along one axis (baselines count as the matching edge).
template <class T> T alignIn(T room, T size, HAlign a) {
    switch (a) {
    case HAlign::leading:
        return 0;
    case HAlign::trailing:
        return room - size;
    case HAlign::center:
        break;
    }
    return (room - size) / 2;
}

template <class T> T alignIn(T room, T size, VAlign a) {
    switch (a) {
    case VAlign::top:
    case VAlign::firstTextBaseline:
        return 0;
    case VAlign::bottom:
    case VAlign::lastTextBaseline:
        return room - size;
    case VAlign::center:
        break;
    }
    return (room - size) / 2;
}

} // namespace tandro::ui::qt
