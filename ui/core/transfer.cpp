/*
 * Names the kinds of dropped items and filters a drop by those names, keeping the order of what
 * stays.
 */
#include "ui/core/transfer.hpp"

#include <algorithm>

namespace tandro::ui {

const char* dropKindName(DropItem::Kind kind) {
    switch (kind) {
    case DropItem::Kind::file:
        return "file";
    case DropItem::Kind::url:
        return "url";
    case DropItem::Kind::image:
        return "image";
    case DropItem::Kind::text:
        return "text";
    }
    return "";
}

std::vector<DropItem> acceptedDrops(const std::vector<std::string>& kinds, std::vector<DropItem> items) {
    if (kinds.empty())
        return items;
    // Names compare exactly, so "File" in `kinds` matches nothing and does not keep the files.
    std::erase_if(items, [&](const DropItem& i) {
        return std::find(kinds.begin(), kinds.end(), dropKindName(i.kind)) == kinds.end();
    });
    return items;
}

} // namespace tandro::ui
