#pragma once

#include <QtCore/qnamespace.h>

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

/// The Qt flag of a horizontal alignment.
inline Qt::Alignment qtAlignment(HAlign a) {
    switch (a) {
    case HAlign::leading:
        return Qt::AlignLeft;
    case HAlign::trailing:
        return Qt::AlignRight;
    case HAlign::center:
        break;
    }
    return Qt::AlignHCenter;
}

} // namespace tandro::ui::qt
