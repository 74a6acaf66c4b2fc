/*
 * Turns a text into the bytes of a PGM picture, shared so that nodes can hold them without
 * copying, and wraps such bytes in a resizable image node marked as a QR source.
 */
#include "TandroApp/sales/qr_code.hpp"

#include "platform/qr/qr_code.hpp"
#include "ui/core/node_data.hpp"

namespace tandro {

std::shared_ptr<const std::vector<std::uint8_t>> QRCode::image(std::string_view text) {
    const auto code = platform::qrCode(text, 1);
    if (!code)
        return nullptr;
    const std::string pgm = code->pgm();
    return std::make_shared<const std::vector<std::uint8_t>>(pgm.begin(), pgm.end());
}

ui::Node QRCode::view(std::shared_ptr<const std::vector<std::uint8_t>> picture) {
    ui::ImageProps props;
    props.source = ui::ImageProps::Source::qr;
    props.bytes = std::move(picture);
    props.resizable = true;
    return ui::makeNode(ui::Kind::Image, std::move(props));
}

} // namespace tandro
