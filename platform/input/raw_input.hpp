#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace tandro::platform::input {

class OwnEvents;

/// One input event of the person at the desktop (the program's own events never get here).
struct RawInput {
    enum class Kind { keyDown, buttonDown, scroll, motion };
    Kind kind = Kind::keyDown;
    bool escape = false; ///< a key-down of Esc
    double dx = 0;       ///< pointer travel of a motion, in pixels
    double dy = 0;
};

enum class Disposition { pass, drop };

/// The stop switch's view of the owner's input: every key press, button press, scroll and pointer motion
/// of every device, whichever window has the focus or a grab. Only Esc can be dropped.
class RawInputWatch {
public:
    virtual ~RawInputWatch() = default;
    /// Starts watching; the handler runs on the watch's own thread. False when the watch cannot start.
    virtual bool start(std::function<Disposition(const RawInput&)> handler) = 0;
    /// Stops watching; no handler call is running or comes after it returns.
    virtual void stop() = 0;
};

/// XInput 2 raw events on `display` (empty: $DISPLAY). The events of the XTEST device that match what
/// `own` recorded are the program's own and pass untouched. Esc is taken by a synchronous passive grab:
/// the owner's is dropped when the handler says so, the program's own is replayed to the focused window.
std::unique_ptr<RawInputWatch> makeXiRawInputWatch(std::shared_ptr<OwnEvents> own, std::string display = {});

} // namespace tandro::platform::input
