#pragma once

#include "ui/ui.hpp"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace tandro {

/// A text as a QR code (level M, its UTF-8 bytes): a picture of one pixel per module, drawn scaled without
/// smoothing.
namespace QRCode {
/// The picture (a PGM file), or none when no code can be made of the text.
std::shared_ptr<const std::vector<std::uint8_t>> image(std::string_view text);
/// The picture as an image node.
ui::Node view(std::shared_ptr<const std::vector<std::uint8_t>> picture);
} // namespace QRCode

} // namespace tandro
