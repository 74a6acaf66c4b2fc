#pragma once

#include <cstdint>

class QWindow;

namespace tandro::ui::qt {

// The keys the window system gives `window` from now on, held until `giveHeldKeys`: while a modal window of
// the program blocks it, Qt drops what it is given, and a desktop's dialog that has just gone may still block
// it until the program hears of its end, however late that comes. Then they reach it again, in the order
// typed, as the window system's own, and so do the keys typed meanwhile. On X11; elsewhere nothing is held.
// With `strays`, so are the keys typed where no client has the keyboard (none, or the window manager's own
// windows: the frame `gone` went from, or its window for none, as the focus notes the X server made before
// the key say) from the moment the hold begins until a window of the program has the keyboard again, a few
// seconds at most: the person typing on as a desktop's dialog that had the keyboard goes meant them for
// `window`. Those typed into another program's window, or taken by a program grabbing the keyboard (its
// grab noted before the key, or, a shortcut's, right after), never come.
void holdKeysOf(QWindow& window, bool strays = false, std::uint32_t gone = 0);
// While a hold for a window is on, a key the window system gives another window of the program goes where
// `meantFor` says (the window a key typed in `in` is meant for, or none): to the held window, it joins its
// keys in the order typed (and goes back to `in` should they be given where they were typed).
void setKeysMeantFor(QWindow* (*meantFor)(const QWindow* in));
// `toWindow`: all to `window`; else each where it was typed.
void giveHeldKeys(QWindow& window, bool toWindow = true);

} // namespace tandro::ui::qt
