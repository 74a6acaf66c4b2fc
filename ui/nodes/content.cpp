#include "ui/nodes/content.hpp"

#include "base/text/platform_words.hpp"

namespace tandro::ui {

// Every run of text is made here, so this is where a text takes this desktop's words.
TextRun Plain(std::string text) {
    return TextRun{text::platformWords(text), false, false, false, {}, {}};
}
TextRun Strong(std::string text) {
    auto r = Plain(std::move(text));
    r.bold = true;
    return r;
}
TextRun Emphasis(std::string text) {
    auto r = Plain(std::move(text));
    r.italic = true;
    return r;
}
TextRun Mono(std::string text) {
    auto r = Plain(std::move(text));
    r.monospaced = true;
    return r;
}
TextRun Link(std::string text, std::string url) {
    auto r = Plain(std::move(text));
    r.link = std::move(url);
    return r;
}
TextRun Colored(TextRun run, Color color) {
    run.color = std::move(color);
    return run;
}

Node Text(std::string text) {
    return makeNode(Kind::Text, TextProps{{Plain(std::move(text))}});
}
Node Text(std::vector<TextRun> runs) {
    return makeNode(Kind::Text, TextProps{std::move(runs)});
}

Node Label(std::string title, std::string symbol) {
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
    return makeNode(Kind::Spinner, SpinnerProps{value});
}

} // namespace tandro::ui
