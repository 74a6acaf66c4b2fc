#pragma once

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

// HEIC and AVIF files of photo-like content (a smooth scene under noise, which no coder holds as little as a
// gradient) written by libheif's encoders: one coded picture, or, as phones write theirs, a grid of coded
// tiles put together here, libheif 1.15 writing none.
namespace tandro::test {

/// What a file is made of.
struct HeicShape {
    int width = 0, height = 0;
    int bits = 8;
    /// The turn its header asks for: for a grid, none, a quarter either way or a mirror left to right.
    heif_orientation turn = heif_orientation_normal;
    /// The side of its square tiles; 0 for one coded picture.
    int tile = 0;
    heif_compression_format coding = heif_compression_HEVC;
};

namespace heic_detail {

/// The scene's red, green and blue at (x, y), the same for a tile as for the whole.
inline void colourAt(int x, int y, int width, int height, int rgb[3]) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15, h *= 0x2C1B3C6Du, h ^= h >> 12;
    const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
    const int grain = static_cast<int>(h & 15) - 8;
    rgb[0] = static_cast<int>(128 + 100 * std::sin(6.0 * u + 2.0 * v)) + grain;
    rgb[1] = static_cast<int>(128 + 90 * std::cos(5.0 * v - 3.0 * u)) + static_cast<int>((h >> 8) & 15) - 8;
    rgb[2] = static_cast<int>(96 + 80 * u * v) + static_cast<int>((h >> 16) & 15) - 8;
    for (int c = 0; c < 3; ++c)
        rgb[c] = std::clamp(rgb[c], 0, 255);
}

inline void be(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline void append(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& more) {
    out.insert(out.end(), more.begin(), more.end());
}

/// A box of `type` around `body`; a full box when `version` is given.
inline std::vector<std::uint8_t> box(std::string_view type, const std::vector<std::uint8_t>& body,
                                     int version = -1, std::uint32_t flags = 0) {
    std::vector<std::uint8_t> out;
    be(out, 8 + body.size() + (version >= 0 ? 4 : 0), 4);
    out.insert(out.end(), type.begin(), type.end());
    if (version >= 0) {
        out.push_back(static_cast<std::uint8_t>(version));
        be(out, flags, 3);
    }
    append(out, body);
    return out;
}

/// The scene's part from (x0, y0), `width` by `height`, coded alone, its header asking `turn`.
inline std::vector<std::uint8_t> coded(const HeicShape& shape, int x0, int y0, int width, int height,
                                       heif_orientation turn) {
    std::vector<std::uint8_t> out;
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    heif_image* picture = nullptr;
    heif_encoding_options* options = heif_encoding_options_alloc();
    const bool deep = shape.bits > 8;
    if (heif_context_get_encoder_for_format(context, shape.coding, &encoder).code == heif_error_Ok &&
        heif_image_create(width, height, heif_colorspace_RGB,
                          deep ? heif_chroma_interleaved_RRGGBB_LE : heif_chroma_interleaved_RGB, &picture)
                .code == heif_error_Ok &&
        heif_image_add_plane(picture, heif_channel_interleaved, width, height, shape.bits).code ==
            heif_error_Ok) {
        int stride = 0;
        std::uint8_t* rows = heif_image_get_plane(picture, heif_channel_interleaved, &stride);
        int rgb[3];
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = rows + static_cast<std::ptrdiff_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                colourAt(x0 + x, y0 + y, shape.width, shape.height, rgb);
                for (int c = 0; c < 3; ++c) {
                    if (deep) {
                        // The low bits of noise too.
                        const auto v = static_cast<std::uint16_t>(rgb[c] << (shape.bits - 8) | ((x + y) & 3));
                        std::memcpy(row + 6 * x + 2 * c, &v, 2);
                    } else {
                        row[3 * x + c] = static_cast<std::uint8_t>(rgb[c]);
                    }
                }
            }
        }
        // The fastest encoding at a photo's quality.
        if (shape.coding == heif_compression_HEVC)
            heif_encoder_set_parameter_string(encoder, "preset", "ultrafast");
        else
            heif_encoder_set_parameter_integer(encoder, "speed", 9);
        heif_encoder_set_lossy_quality(encoder, 60);
        options->image_orientation = turn;
        heif_writer writer{1, [](heif_context*, const void* data, std::size_t size, void* into) {
                               auto* bytes = static_cast<const std::uint8_t*>(data);
                               static_cast<std::vector<std::uint8_t>*>(into)->assign(bytes, bytes + size);
                               return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
                           }};
        if (heif_context_encode_image(context, picture, encoder, options, nullptr).code == heif_error_Ok)
            heif_context_write(context, &writer, &out);
    }
    heif_encoding_options_free(options);
    if (picture)
        heif_image_release(picture);
    if (encoder)
        heif_encoder_release(encoder);
    heif_context_free(context);
    return out;
}

/// The box of `type` at the top level or in `meta` of a file libheif wrote with one picture, header and all.
inline std::vector<std::uint8_t> boxOf(const std::vector<std::uint8_t>& file, std::string_view type) {
    for (std::size_t at = 4; at + 4 <= file.size(); ++at)
        if (std::memcmp(&file[at], type.data(), 4) == 0) {
            const std::size_t size = static_cast<std::size_t>(file[at - 4]) << 24 | file[at - 3] << 16 |
                                     file[at - 2] << 8 | file[at - 1];
            return {file.begin() + static_cast<std::ptrdiff_t>(at - 4),
                    file.begin() + static_cast<std::ptrdiff_t>(std::min(file.size(), at - 4 + size))};
        }
    return {};
}

/// A grid of the scene's tiles, each coded alone, put together as a HEIC: the grid the primary item, its
/// tiles hidden items it refers to, all of one configuration.
inline std::vector<std::uint8_t> grid(const HeicShape& shape) {
    const int columns = (shape.width + shape.tile - 1) / shape.tile,
              rows = (shape.height + shape.tile - 1) / shape.tile;
    const int count = columns * rows;
    std::vector<std::uint8_t> config;
    std::vector<std::vector<std::uint8_t>> tiles;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) {
            const auto file =
                coded(shape, c * shape.tile, r * shape.tile, shape.tile, shape.tile, heif_orientation_normal);
            if (file.empty())
                return {};
            if (config.empty())
                config = boxOf(file, "hvcC");
            const auto data = boxOf(file, "mdat");
            tiles.emplace_back(data.begin() + 8, data.end());
        }
    // Items: the grid is 1, its tiles 2 on.
    std::vector<std::uint8_t> infos;
    be(infos, static_cast<std::uint64_t>(count) + 1, 2);
    for (int id = 1; id <= count + 1; ++id) {
        std::vector<std::uint8_t> info;
        be(info, static_cast<std::uint64_t>(id), 2);
        be(info, 0, 2);
        const char* type = id == 1 ? "grid" : "hvc1";
        info.insert(info.end(), type, type + 4);
        info.push_back(0);
        append(infos, box("infe", info, 2, id == 1 ? 0 : 1));
    }
    std::vector<std::uint8_t> references;
    be(references, 1, 2);
    be(references, static_cast<std::uint64_t>(count), 2);
    for (int id = 2; id <= count + 1; ++id)
        be(references, static_cast<std::uint64_t>(id), 2);
    const auto ispe = [](int width, int height) {
        std::vector<std::uint8_t> body;
        be(body, static_cast<std::uint64_t>(width), 4);
        be(body, static_cast<std::uint64_t>(height), 4);
        return box("ispe", body, 0);
    };
    // Properties: 1 the tiles' configuration, 2 their size, 3 the grid's size, 4 its turn.
    std::vector<std::uint8_t> properties = config;
    append(properties, ispe(shape.tile, shape.tile));
    append(properties, ispe(shape.width, shape.height));
    const bool turned = shape.turn != heif_orientation_normal;
    if (shape.turn == heif_orientation_flip_horizontally)
        append(properties, box("imir", {1}));
    else if (turned)
        append(properties,
               box("irot", {static_cast<std::uint8_t>(shape.turn == heif_orientation_rotate_90_cw ? 3 : 1)}));
    std::vector<std::uint8_t> associations;
    be(associations, static_cast<std::uint64_t>(count) + 1, 4);
    for (int id = 1; id <= count + 1; ++id) {
        be(associations, static_cast<std::uint64_t>(id), 2);
        if (id == 1) {
            associations.push_back(turned ? 2 : 1);
            associations.push_back(3);
            if (turned)
                associations.push_back(0x80 | 4);
        } else {
            associations.push_back(2);
            associations.push_back(0x80 | 1);
            associations.push_back(2);
        }
    }
    std::vector<std::uint8_t> layout{0, 1, static_cast<std::uint8_t>(rows - 1),
                                     static_cast<std::uint8_t>(columns - 1)};
    be(layout, static_cast<std::uint64_t>(shape.width), 4);
    be(layout, static_cast<std::uint64_t>(shape.height), 4);
    // Where each item is: the grid's layout in `idat`, the tiles one after another in `mdat`.
    const auto meta = [&](std::uint64_t dataAt) {
        std::vector<std::uint8_t> locations{0x44, 0x00};
        be(locations, static_cast<std::uint64_t>(count) + 1, 2);
        for (int id = 1; id <= count + 1; ++id) {
            be(locations, static_cast<std::uint64_t>(id), 2);
            be(locations, id == 1 ? 1 : 0, 2);
            be(locations, 0, 2);
            be(locations, 1, 2);
            if (id == 1) {
                be(locations, 0, 4);
                be(locations, layout.size(), 4);
            } else {
                be(locations, dataAt, 4);
                be(locations, tiles[static_cast<std::size_t>(id - 2)].size(), 4);
                dataAt += tiles[static_cast<std::size_t>(id - 2)].size();
            }
        }
        std::vector<std::uint8_t> handler(4, 0);
        handler.insert(handler.end(), {'p', 'i', 'c', 't'});
        handler.insert(handler.end(), 13, 0);
        std::vector<std::uint8_t> body = box("hdlr", handler, 0);
        append(body, box("pitm", {0, 1}, 0));
        append(body, box("iinf", infos, 0));
        append(body, box("iref", box("dimg", references), 0));
        std::vector<std::uint8_t> iprp = box("ipco", properties);
        append(iprp, box("ipma", associations, 0));
        append(body, box("iprp", iprp));
        append(body, box("idat", layout));
        append(body, box("iloc", locations, 1));
        return box("meta", body, 0);
    };
    std::vector<std::uint8_t> out =
        box("ftyp", {'h', 'e', 'i', 'c', 0, 0, 0, 0, 'm', 'i', 'f', '1', 'h', 'e', 'i', 'c'});
    const std::size_t metaSize = meta(0).size();
    append(out, meta(out.size() + metaSize + 8));
    std::size_t data = 0;
    for (const auto& tile : tiles)
        data += tile.size();
    be(out, 8 + data, 4);
    out.insert(out.end(), {'m', 'd', 'a', 't'});
    for (const auto& tile : tiles)
        append(out, tile);
    return out;
}

} // namespace heic_detail

/// The file of `shape`; empty when this libheif has no encoder of its coding.
inline std::vector<std::uint8_t> heicOf(const HeicShape& shape) {
    if (shape.tile > 0)
        return heic_detail::grid(shape);
    return heic_detail::coded(shape, 0, 0, shape.width, shape.height, shape.turn);
}

} // namespace tandro::test
