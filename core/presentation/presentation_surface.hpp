#pragma once

#include "core/presentation/presentation_kind.hpp"

#include <functional>

namespace tandro {

/// The view layer that shows the coordinator's levels. The coordinator holds it weakly.
class PresentationSurface {
public:
    virtual ~PresentationSurface() = default;
    /// Asked just before a new level goes on screen at stack position `level` (0 is the bottom).
    virtual PresentationBlocker blocker(int level) = 0;
    /// Asked to close the sheet in the way after a `closable` answer; calls `then` (on the main queue) once
    /// it is closed. Late, repeated or missing calls are tolerated.
    virtual void clearBlocker(std::function<void()> then) = 0;
};

} // namespace tandro
