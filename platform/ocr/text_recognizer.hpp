#pragma once

#include "platform/image/image_codec.hpp"

#include <memory>
#include <optional>
#include <string>

namespace tandro::platform {

/// Reads the text in a picture on this computer. Blocking and without a time limit of its own; callers run it
/// off the main thread. Callable from any thread.
class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    /// The recognised lines joined by line feeds, in reading order; none when recognition fails.
    virtual std::optional<std::string> recognize(const DecodedImage& image) const = 0;
};

/// Tesseract 5 with the English model, its accurate engine and dictionary correction.
std::shared_ptr<TextRecognizer> makeTesseractRecognizer();

} // namespace tandro::platform
