#pragma once

#include <functional>

class QWidget;

namespace tandro::ui::qt {

// Runs the program's event loop, the outermost one, until quitApplication ends it; returns its code. What
// waited for the loops to return goes before this does. A forced end (SIGTERM, SIGINT or SIGHUP, or the
// desktop session ending) quits as quitApplication does, a second signal then ending the process at once.
// However the loop ended, every window has had its close before `atEnd` runs: what the program keeps (the
// keychain's work, the settings files) is written after the windows' content has ended, in one order for
// every end.
int runApplication(const std::function<void()>& atEnd = {});

// Ends the program, once: every loop over the outermost ends first (each popup menu and modal dialog is
// closed, so that its exec returns to the code that ran it); then, from the outermost loop, every window is
// asked to close as at the end of a session (a floating panel or a sheet, which a person's close only hides
// or puts to the content, refuses nothing then), and the event loop ends even if some window still refuses.
// Qt's own quit gives up at the first window that refuses, and closes windows under the loops that run.
void quitApplication();

// Whether quitApplication has begun: windows that refuse a person's close accept this one.
[[nodiscard]] bool quitting();

// A window that goes for good: every dialog still open over it is done (the innermost first, so that a box
// one of them shows over itself returns), it is hidden, and it is deleted once control is back in the
// outermost loop (under a loop it leaves its parent, whose end must not take it first). A loop may still run
// under it (a file dialog's "File not found"), and nothing is deleted under a loop it runs.
void retireWindow(QWidget& window);
// Whether the window has been retired: it is going, whatever is left to do before it is deleted.
[[nodiscard]] bool retired(const QWidget& window);

} // namespace tandro::ui::qt
