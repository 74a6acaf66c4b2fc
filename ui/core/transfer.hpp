#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tandro::ui {

// Something dropped on or pasted into a view.
struct DropItem {
    enum class Kind : std::uint8_t { file, url, image, text };
    Kind kind = Kind::text;
    std::string value{}; // a path for files, the address for links, the text for text, a type name for images
    std::shared_ptr<const std::vector<std::uint8_t>> bytes{}; // image data
    bool operator==(const DropItem&) const = default;
};

// The name views give a kind in `onDrop` and `onPaste` ("file", "url", "image", "text").
const char* dropKindName(DropItem::Kind kind);
// Keeps the items of the kinds a view takes; no kinds means all.
std::vector<DropItem> acceptedDrops(const std::vector<std::string>& kinds, std::vector<DropItem> items);

// A photo the person picked from the photo library.
struct PhotoItem {
    std::string id{};
    std::string path{};
    bool operator==(const PhotoItem&) const = default;
};

} // namespace tandro::ui
