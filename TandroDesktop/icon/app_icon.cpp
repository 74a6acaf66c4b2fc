// Draws the application's icon from the orb's own tokens: the scalable SVG, and PNGs of it at the sizes
// given.
//   tandro_app_icon <out.svg> [<size> <out.png>]...
#include "design/tandro_tokens.hpp"

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace tandro;

constexpr int canvas = 256;
// The orb leaves a little room, as the desktop's other icons do.
constexpr double diameter = 240;

// Writes `text` to `file`, making its folder first.
bool write(const std::filesystem::path& file, const std::string& text) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary);
    return static_cast<bool>(out << text);
}

std::string hex(const ui::Srgb& color) {
    char text[8];
    std::snprintf(text, sizeof text, "#%06X", color.rgb());
    return text;
}

// The orb at rest as the app draws it: the radial fill from its centre above and left of the middle, and the
// light rim inside its edge.
std::string orbSvg() {
    namespace orb = TandroTokens::Orb;
    const double left = (canvas - diameter) / 2;
    const double rimWidth = diameter / 32;
    std::ostringstream svg;
    svg << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << canvas << "\" height=\"" << canvas
        << "\" viewBox=\"0 0 " << canvas << ' ' << canvas << "\">\n"
        << "  <defs>\n"
        << "    <radialGradient id=\"body\" gradientUnits=\"userSpaceOnUse\" cx=\""
        << left + orb::center.x * diameter << "\" cy=\"" << left + orb::center.y * diameter << "\" r=\""
        << orb::radius * diameter << "\">\n";
    for (const auto& stop : orb::stops)
        svg << "      <stop offset=\"" << stop.location << "\" stop-color=\"" << hex(stop.color) << "\"/>\n";
    svg << "    </radialGradient>\n"
        << "  </defs>\n"
        << "  <circle cx=\"" << canvas / 2 << "\" cy=\"" << canvas / 2 << "\" r=\"" << diameter / 2
        << "\" fill=\"url(#body)\"/>\n"
        << "  <circle cx=\"" << canvas / 2 << "\" cy=\"" << canvas / 2 << "\" r=\""
        << (diameter - rimWidth) / 2 << "\" fill=\"none\" stroke=\"" << hex(orb::rim)
        << "\" stroke-opacity=\"" << orb::rim.opacity << "\" stroke-width=\"" << rimWidth << "\"/>\n"
        << "</svg>\n";
    return svg.str();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s <out.svg> [<size> <out.png>]...\n", argv[0]);
        return 2;
    }
    const std::string svg = orbSvg();
    if (!write(argv[1], svg)) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    QSvgRenderer renderer(QByteArray::fromStdString(svg));
    if (!renderer.isValid()) {
        std::fputs("the icon's SVG does not render\n", stderr);
        return 1;
    }
    for (int i = 2; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size <= 0 || size > 1024) {
            std::fprintf(stderr, "not a size: %s\n", argv[i]);
            return 2;
        }
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        painter.end();
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(argv[i + 1]).parent_path(), ec);
        if (!image.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
