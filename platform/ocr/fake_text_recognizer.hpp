#pragma once

#include "platform/ocr/text_recognizer.hpp"

#include <atomic>

namespace tandro::platform {

/// Answers `text` for every picture and counts the pictures it was given.
class FakeTextRecognizer final : public TextRecognizer {
public:
    explicit FakeTextRecognizer(std::optional<std::string> text) : text_(std::move(text)) {}

    std::optional<std::string> recognize(const DecodedImage&) const override {
        ++calls_;
        return text_;
    }
    int calls() const { return calls_; }

private:
    std::optional<std::string> text_;
    mutable std::atomic<int> calls_{0};
};

} // namespace tandro::platform
