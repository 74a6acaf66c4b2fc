#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/core/node_data.hpp"
#include "ui/core/words.hpp"

namespace tandro::ui {

// Runs of styled text: plain, bold, italic, monospaced, a link, a colour of its own. A literal is the
// program's own words, a string a value (`ui::Words`).
TextRun Plain(Words text);
TextRun Strong(Words text);   // bold
TextRun Emphasis(Words text); // italic
TextRun Mono(Words text);
TextRun Link(Words text, std::string url);
TextRun Colored(TextRun run, Color color);

Node Text(Words text);
Node Text(std::vector<TextRun> runs);

// A title with an icon; the label style in force decides which of the two show.
Node Label(Words title, std::string symbol);
Node Label(Node title, Node icon);

Node SymbolImage(std::string name);
Node BytesImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes);
Node QRImage(std::string payload);
Node AssetImage(std::string name);

// A shape view; also what `Node(ShapeSpec)` makes.
Node ShapeView(ShapeSpec shape);
// A rectangle filled with a colour that takes all the room offered.
Node ColorFill(Color color);

// An indeterminate progress spinner (size through `controlSize`), or a bar when the progress is known.
Node Spinner();
Node ProgressBar(double value);

} // namespace tandro::ui
