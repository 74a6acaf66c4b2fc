/*
 * Builds the nodes that show something: texts, labels, images, shapes and progress. `Plain` makes
 * a run without style, the other makers from words set one field on top of it, and `Text` puts
 * runs into a node. Images of every source share one props type, whose `source` says how the rest
 * is to be read.
 */
#include "ui/nodes/content.hpp"

namespace tandro::ui {

// Every run of text is made here from `Words`, which gave the program's own words this desktop's words.
TextRun Plain(Words text) {
    // `str()` on an rvalue moves the string out, so the text is not copied on its way into the
    // run.
    return TextRun{std::move(text).str(), false, false, false, {}, {}};
}
TextRun Strong(Words text) {
    auto r = Plain(std::move(text));
    r.bold = true;
    return r;
}
TextRun Emphasis(Words text) {
    auto r = Plain(std::move(text));
    r.italic = true;
    return r;
}
TextRun Mono(Words text) {
    auto r = Plain(std::move(text));
    r.monospaced = true;
    return r;
}
TextRun Link(Words text, std::string url) {
    auto r = Plain(std::move(text));
    r.link = std::move(url);
    return r;
}
// Takes a finished run, so the colour adds to a style: `Colored(Strong("x"), c)` stays bold.
TextRun Colored(TextRun run, Color color) {
    run.color = std::move(color);
    return run;
}

// Texts are the most made nodes: each is built in its description's place, its run not copied on the way.
Node Text(Words text) {
    auto d = std::make_shared<NodeData>();
    d->kind = Kind::Text;
    auto& runs = d->props.emplace<TextProps>().runs;
    // Exactly one run follows. It is pushed rather than given in an initializer list, whose
    // elements are const and would have to be copied.
    runs.reserve(1);
    runs.push_back(Plain(std::move(text)));
    return Node(std::move(d));
}
Node Text(std::vector<TextRun> runs) {
    auto d = std::make_shared<NodeData>();
    d->kind = Kind::Text;
    d->props.emplace<TextProps>().runs = std::move(runs);
    return Node(std::move(d));
}

Node Label(Words title, std::string symbol) {
    // Only the title is `Words`; the symbol is a plain string and stays as given.
    return Label(Text(std::move(title)), SymbolImage(std::move(symbol)));
}
Node Label(Node title, Node icon) {
    return makeNode(Kind::Label, NoProps{}, {},
                    {{Slot::icon, std::move(icon)}, {Slot::title, std::move(title)}});
}

Node SymbolImage(std::string name) {
    ImageProps p;
    p.source = ImageProps::Source::symbol;
    p.name = std::move(name);
    return makeNode(Kind::Image, p);
}
Node BytesImage(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    ImageProps p;
    p.source = ImageProps::Source::bytes;
    p.bytes = std::move(bytes);
    return makeNode(Kind::Image, p);
}
Node QRImage(std::string payload) {
    ImageProps p;
    p.source = ImageProps::Source::qr;
    // The payload travels in `name`, which holds a symbol's or an asset's name for other sources,
    // so `name` means nothing without `source`.
    p.name = std::move(payload);
    return makeNode(Kind::Image, p);
}
Node AssetImage(std::string name) {
    ImageProps p;
    p.source = ImageProps::Source::asset;
    p.name = std::move(name);
    return makeNode(Kind::Image, p);
}

Node ShapeView(ShapeSpec shape) {
    return makeNode(Kind::Shape, ShapeProps{std::move(shape)});
}
Node ColorFill(Color color) {
    return ShapeView(rectangle().fill(std::move(color)));
}

Node Spinner() {
    return makeNode(Kind::Spinner, SpinnerProps{});
}
Node ProgressBar(double value) {
    // The value goes on as given, with no clamping here.
    return makeNode(Kind::Spinner, SpinnerProps{value});
}

} // namespace tandro::ui
