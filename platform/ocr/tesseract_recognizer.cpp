#include "platform/ocr/text_recognizer.hpp"

#include "base/async/blocking.hpp"

#include <tesseract/baseapi.h>

#include <limits>

namespace tandro::platform {

namespace {

class TesseractRecognizer final : public TextRecognizer {
public:
    std::optional<std::string> recognize(const DecodedImage& image) const override {
        rt::assertBlockingAllowed("text recognition");
        if (image.width <= 0 || image.height <= 0 ||
            image.stride < static_cast<std::size_t>(image.width) * 4 ||
            image.stride > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
            image.pixels.size() < image.stride * static_cast<std::size_t>(image.height)) {
            return std::nullopt;
        }
        // One engine per picture: an engine is not shared between threads, and pictures are few.
        tesseract::TessBaseAPI api;
        if (api.Init(nullptr, "eng", tesseract::OEM_LSTM_ONLY) != 0) {
            return std::nullopt;
        }
        api.SetVariable("debug_file", "/dev/null");
        api.SetPageSegMode(tesseract::PSM_AUTO);
        api.SetImage(image.pixels.data(), image.width, image.height, 4, static_cast<int>(image.stride));
        // Screens are drawn at about 96 dots per inch; saying so spares the engine its guess.
        api.SetSourceResolution(96);
        char* text = api.GetUTF8Text();
        if (!text) {
            api.End();
            return std::nullopt;
        }
        std::string out(text);
        delete[] text;
        api.End();
        return out;
    }
};

} // namespace

std::shared_ptr<TextRecognizer> makeTesseractRecognizer() {
    return std::make_shared<TesseractRecognizer>();
}

} // namespace tandro::platform
