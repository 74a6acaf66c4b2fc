#pragma once

namespace tandro::ui::qt {

// Ends the program, once: every window is asked to close as at the end of a session (a floating panel or a
// sheet, which a person's close only hides or puts to the content, refuses nothing then), and the event loop
// ends even if some window still refuses. Qt's own quit gives up at the first window that refuses.
void quitApplication();

// Whether quitApplication has begun: windows that refuse a person's close accept this one.
[[nodiscard]] bool quitting();

} // namespace tandro::ui::qt
