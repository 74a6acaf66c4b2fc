#include "platform/image/heif_boxes.hpp"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tandro::platform {

namespace {

std::uint64_t big(std::span<const std::uint8_t> bytes, std::size_t at, int length) {
    std::uint64_t v = 0;
    for (int i = 0; i < length; ++i)
        v = v << 8 | bytes[at + static_cast<std::size_t>(i)];
    return v;
}

/// One box: its type and what it holds past its header.
struct Box {
    std::string_view type;
    std::span<const std::uint8_t> body;
};

/// The box at `at` in `bytes`, `at` moved past it; none when it runs past them.
std::optional<Box> nextBox(std::span<const std::uint8_t> bytes, std::size_t& at) {
    if (bytes.size() - at < 8)
        return std::nullopt;
    std::uint64_t size = big(bytes, at, 4);
    std::size_t header = 8;
    if (size == 1) {
        if (bytes.size() - at < 16)
            return std::nullopt;
        size = big(bytes, at + 8, 8);
        header = 16;
    } else if (size == 0) {
        size = bytes.size() - at;
    }
    if (size < header || size > bytes.size() - at)
        return std::nullopt;
    Box box{{reinterpret_cast<const char*>(&bytes[at + 4]), 4},
            bytes.subspan(at + header, static_cast<std::size_t>(size) - header)};
    at += static_cast<std::size_t>(size);
    return box;
}

/// The boxes one after another in `bytes`; none when one runs past them.
std::optional<std::vector<Box>> boxesIn(std::span<const std::uint8_t> bytes) {
    std::vector<Box> out;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const auto box = nextBox(bytes, at);
        if (!box)
            return std::nullopt;
        out.push_back(*box);
    }
    return out;
}

const Box* find(const std::vector<Box>& boxes, std::string_view type) {
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const Box& b) { return b.type == type; });
    return it == boxes.end() ? nullptr : &*it;
}

/// An item's entry in `iinf`: its type, and where the byte of its flags that holds "hidden" lies.
struct ItemEntry {
    std::uint64_t id = 0;
    std::string_view type;
    const std::uint8_t* hiddenFlag = nullptr;
};

/// The item entries of version 2 or 3 that `iinf` holds; none when it cannot be read.
std::optional<std::vector<ItemEntry>> itemEntries(const Box& iinf) {
    const auto& b = iinf.body;
    if (b.size() < 6)
        return std::nullopt;
    const std::size_t countLength = b[0] == 0 ? 2 : 4;
    if (b.size() < 4 + countLength)
        return std::nullopt;
    const auto entries = boxesIn(b.subspan(4 + countLength));
    if (!entries)
        return std::nullopt;
    std::vector<ItemEntry> out;
    for (const auto& infe : *entries) {
        const auto& e = infe.body;
        // Its version and flags, the item's number (two bytes in version 2, four in 3), its protection, type.
        if (infe.type != "infe" || e.size() < 4 || e[0] < 2 || e[0] > 3)
            continue;
        const std::size_t idLength = e[0] == 2 ? 2 : 4;
        if (e.size() < 4 + idLength + 2 + 4)
            continue;
        out.push_back({big(e, 4, static_cast<int>(idLength)),
                       {reinterpret_cast<const char*>(&e[4 + idLength + 2]), 4},
                       &e[3]});
    }
    return out;
}

/// The bytes of item `id` where `iloc` says they lie: in the file, or in `idat`; none when they are not one
/// extent within them.
std::optional<std::span<const std::uint8_t>> itemBytes(const Box& iloc, const Box* idat, std::uint64_t id,
                                                       std::span<const std::uint8_t> file) {
    const auto& b = iloc.body;
    if (b.size() < 6 || b[0] > 2)
        return std::nullopt;
    const int version = b[0];
    const int offsetLength = b[4] >> 4, lengthLength = b[4] & 15, baseLength = b[5] >> 4;
    const int indexLength = version > 0 ? b[5] & 15 : 0;
    std::size_t i = 6;
    const auto take = [&](int length, std::uint64_t& v) {
        if (length < 0 || length > 8 || b.size() - i < static_cast<std::size_t>(length))
            return false;
        v = big(b, i, length);
        i += static_cast<std::size_t>(length);
        return true;
    };
    std::uint64_t count = 0;
    if (!take(version < 2 ? 2 : 4, count))
        return std::nullopt;
    for (std::uint64_t n = 0; n < count; ++n) {
        std::uint64_t item = 0, method = 0, reference = 0, base = 0, extents = 0;
        if (!take(version < 2 ? 2 : 4, item) || (version > 0 && !take(2, method)) || !take(2, reference) ||
            !take(baseLength, base) || !take(2, extents))
            return std::nullopt;
        for (std::uint64_t e = 0; e < extents; ++e) {
            std::uint64_t index = 0, offset = 0, length = 0;
            if (!take(indexLength, index) || !take(offsetLength, offset) || !take(lengthLength, length))
                return std::nullopt;
            if (item != id)
                continue;
            method &= 15;
            const std::span<const std::uint8_t> in = method == 1 && idat ? idat->body : file;
            if (extents != 1 || reference != 0 || method > 1 || (method == 1 && !idat) || base > in.size() ||
                offset > in.size() - base || length > in.size() - base - offset)
                return std::nullopt;
            return in.subspan(static_cast<std::size_t>(base + offset), static_cast<std::size_t>(length));
        }
    }
    return std::nullopt;
}

/// The items `from` refers to by references of `type` in `iref`, in their order.
std::vector<std::uint64_t> references(const Box& iref, std::string_view type, std::uint64_t from) {
    std::vector<std::uint64_t> out;
    if (iref.body.size() < 4)
        return out;
    const int idLength = iref.body[0] == 0 ? 2 : 4;
    const auto each = boxesIn(iref.body.subspan(4));
    if (!each)
        return out;
    for (const auto& reference : *each) {
        const auto& r = reference.body;
        const auto n = static_cast<std::size_t>(idLength);
        if (reference.type != type || r.size() < n + 2 || big(r, 0, idLength) != from)
            continue;
        const std::uint64_t count = big(r, n, 2);
        if ((r.size() - n - 2) / n < count)
            return {};
        for (std::uint64_t i = 0; i < count; ++i)
            out.push_back(big(r, n + 2 + static_cast<std::size_t>(i) * n, idLength));
    }
    return out;
}

} // namespace

std::optional<HeifBoxes> heifBoxes(std::span<const std::uint8_t> file) {
    // The top level up to the metadata: what follows it (the coded pictures) is not looked at.
    std::optional<Box> meta;
    for (std::size_t at = 0; !meta || meta->type != "meta";) {
        meta = nextBox(file, at);
        if (!meta)
            return std::nullopt;
    }
    // A full box: its version and flags first.
    if (meta->body.size() < 4)
        return std::nullopt;
    const auto inMeta = boxesIn(meta->body.subspan(4));
    if (!inMeta)
        return std::nullopt;
    const Box* pitm = find(*inMeta, "pitm");
    const Box* iprp = find(*inMeta, "iprp");
    // Its version and flags, then the item's number: two bytes in version 0, four in version 1.
    if (!pitm || !iprp || pitm->body.empty() || pitm->body[0] > 1 ||
        pitm->body.size() < (pitm->body[0] == 0 ? 6u : 8u))
        return std::nullopt;
    const std::uint64_t primary = pitm->body[0] == 0 ? big(pitm->body, 4, 2) : big(pitm->body, 4, 4);
    const auto inIprp = boxesIn(iprp->body);
    if (!inIprp)
        return std::nullopt;
    const Box* ipco = find(*inIprp, "ipco");
    if (!ipco)
        return std::nullopt;
    const auto properties = boxesIn(ipco->body);
    if (!properties)
        return std::nullopt;
    // A picture coded in HEVC or AV1 is there.
    HeifBoxes out;
    const bool coded = std::any_of(properties->begin(), properties->end(), [](const Box& p) {
        return (p.type == "hvcC" && p.body.size() >= 19) || (p.type == "av1C" && p.body.size() >= 3);
    });
    if (!coded)
        return std::nullopt;
    // The primary picture's properties, in the order the associations give them.
    for (const auto& box : *inIprp) {
        if (box.type != "ipma" || box.body.size() < 8)
            continue;
        const auto& b = box.body;
        const int version = b[0];
        const bool wide = (b[3] & 1) != 0;
        const std::uint64_t count = big(b, 4, 4);
        std::size_t i = 8;
        for (std::uint64_t e = 0; e < count; ++e) {
            const int idLength = version < 1 ? 2 : 4;
            if (b.size() - i < static_cast<std::size_t>(idLength) + 1)
                return std::nullopt;
            const std::uint64_t item = big(b, i, idLength);
            const std::size_t associations = b[i + static_cast<std::size_t>(idLength)];
            i += static_cast<std::size_t>(idLength) + 1;
            const std::size_t each = wide ? 2 : 1;
            if ((b.size() - i) / each < associations)
                return std::nullopt;
            for (std::size_t a = 0; a < associations; ++a, i += each) {
                const std::uint64_t index = wide ? big(b, i, 2) & 0x7FFF : b[i] & 0x7F;
                if (item != primary || index == 0 || index > properties->size())
                    continue;
                const Box& property = (*properties)[static_cast<std::size_t>(index - 1)];
                if (property.type == "irot" && !property.body.empty())
                    out.turns.push_back({property.body[0] & 3, false, false});
                else if (property.type == "imir" && !property.body.empty())
                    // As libheif reads it, and writes it: an axis of 1 mirrors left to right.
                    out.turns.push_back({0, true, (property.body[0] & 1) == 0});
                else if (property.type == "clap")
                    out.cropped = true;
            }
        }
    }
    // A grid's tiles, each with its entry.
    const Box* iinf = find(*inMeta, "iinf");
    const Box* iref = find(*inMeta, "iref");
    const auto entries = iinf ? itemEntries(*iinf) : std::nullopt;
    const auto entryOf = [&](std::uint64_t id) -> const ItemEntry* {
        const auto it =
            std::find_if(entries->begin(), entries->end(), [&](const ItemEntry& e) { return e.id == id; });
        return it == entries->end() ? nullptr : &*it;
    };
    const Box* iloc = find(*inMeta, "iloc");
    const auto layout = entries && iref && iloc && entryOf(primary) && entryOf(primary)->type == "grid"
                            ? itemBytes(*iloc, find(*inMeta, "idat"), primary, file)
                            : std::nullopt;
    // The grid's layout: its version and flags, its rows and columns less one, its size in two or four bytes.
    const std::size_t sideLength = layout && layout->size() >= 2 && ((*layout)[1] & 1) ? 4 : 2;
    if (layout && layout->size() >= 4 + 2 * sideLength && (*layout)[0] == 0) {
        out.gridRows = (*layout)[2] + 1, out.gridColumns = (*layout)[3] + 1;
        out.gridWidth = static_cast<std::uint32_t>(big(*layout, 4, static_cast<int>(sideLength)));
        out.gridHeight =
            static_cast<std::uint32_t>(big(*layout, 4 + sideLength, static_cast<int>(sideLength)));
        for (const std::uint64_t tile : references(*iref, "dimg", primary)) {
            const ItemEntry* entry = entryOf(tile);
            if (!entry || (entry->type != "hvc1" && entry->type != "av01")) {
                out.tiles.clear(), out.tileHiddenFlags.clear();
                break;
            }
            out.tiles.push_back(static_cast<std::uint32_t>(tile));
            if (*entry->hiddenFlag & 1)
                out.tileHiddenFlags.push_back(static_cast<std::size_t>(entry->hiddenFlag - file.data()));
        }
        // A grid short of a tile or with one too many, or of no picture's size, has no tiles to read.
        if (out.tiles.size() !=
                static_cast<std::size_t>(out.gridRows) * static_cast<std::size_t>(out.gridColumns) ||
            out.gridWidth == 0 || out.gridHeight == 0)
            out.tiles.clear(), out.tileHiddenFlags.clear();
    }
    return out;
}

} // namespace tandro::platform
