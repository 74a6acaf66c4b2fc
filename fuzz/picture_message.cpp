// What a picture's reading process sends back, as a reader that failed, was ended or was taken over might
// leave it: only a whole message of a known kind reads, within the bound, its pixels exactly as many as its
// header says, and what the file is told whole; nothing may follow it or be missing.
#include "platform/image/picture_message.hpp"
#include "fuzz/support/target.hpp"

#include <string>

using namespace tandro;

TANDRO_FUZZ_TARGET(picture_message) {
    const auto bytes = [](std::string_view text) {
        return std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    };
    constexpr std::int64_t most = std::int64_t{1} << 20;
    const auto message = platform::pictureMessage(bytes(input), most);
    const auto header = platform::pictureHeader(bytes(input), most);
    fuzz::require(!message || (header && message->header == *header), "a message begins with its header");
    if (!header)
        return;
    fuzz::require(header->pixels ? header->width >= 1 && header->height >= 1
                                 : header->width == 0 && header->height == 0 && !header->alpha,
                  "a picture, or what the file is alone");
    fuzz::require(platform::picturePixelBytes(*header) <= most, "a picture within the bound");
    fuzz::require(header->storedWidth >= 1 && header->storedHeight >= 1 && header->shownWidth >= 1 &&
                      header->shownHeight >= 1 && !header->kind.empty() && header->kind.size() <= 8,
                  "what the file is, told whole");
    const auto written = platform::pictureHeaderOf(*header);
    fuzz::require(std::string_view(reinterpret_cast<const char*>(written.data()), written.size()) ==
                      input.substr(0, written.size()),
                  "a header that reads writes back as it came");
    const auto whole =
        static_cast<std::size_t>(platform::pictureHeaderBytes + platform::picturePixelBytes(*header));
    fuzz::require(message.has_value() == (input.size() == whole),
                  "whole exactly when its pixels are all there");
    if (!message)
        return;
    fuzz::require(!platform::pictureMessage(bytes(std::string(input) + '\0'), most), "nothing may follow");
    fuzz::require(!platform::pictureMessage(bytes(input.substr(0, input.size() - 1)), most),
                  "a message cut short is none");
    if (platform::picturePixelBytes(*header) > 4)
        fuzz::require(!platform::pictureMessage(bytes(input), platform::picturePixelBytes(*header) - 1),
                      "a smaller bound refuses it");
}
