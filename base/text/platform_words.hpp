#pragma once

#include <string>
#include <string_view>

namespace tandro::text {

/// A text as this desktop shows it. The texts are written for the original platform; on Linux its names
/// read as the desktop's: "this Mac" is "this computer", "macOS" is "Linux" (and its own keys, "macOS’s", are
/// "the desktop’s"), "System Settings › Privacy & Security › Microphone" is "Settings › Sound" (the panel the
/// settings opener opens), "Touch ID" is "your password" (the owner check asks for it), "Finder" is "Files".
/// Key chords show Linux key names joined with "+": "⇧⌘F" is "Ctrl+Shift+F" (⌘ is Ctrl, ⌃ Super, ⌥ Alt, ⇧
/// Shift), and spoken ones follow: "Shift Command F" is "Control Shift F"; "your iPhone" (this, the) is "your
/// phone". Everything else stays as written.
///
/// Only for the program's own words: the view layer applies it once, where an own text enters a node
/// (`ui::Words`), and never to a value; models, stored values and wire values keep the original words. Not
/// idempotent: a spoken "Control" is the original platform's Control key (Super).
std::string platformWords(std::string_view text);

} // namespace tandro::text
