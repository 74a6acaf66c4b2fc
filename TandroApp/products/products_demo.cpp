/*
 * Builds the demo catalogue from two constant tables, one for each kind of shop. The table rows
 * are written out as JSON text and decoded into the response types, so the demo data passes
 * through the same decoding as a reply. List rows, product details, categories and photos all
 * start from `catalogue(story)`, and they fit together through shared ids ("p1", "c1") and the
 * keys of `photos()`. A decoding failure yields an empty result, not an exception.
 */
#include "TandroApp/products/products_demo.hpp"

#include "base/json/json.hpp"

#include <array>
#include <exception>

namespace tandro {

namespace {

// Every record carries this one fixed time, so the data does not depend on the clock.
constexpr const char* demoTime = "2026-12-09T15:00:00.000Z";

// One row of the product list. Prices are in minor units, so 5800 is 58.00 in CAD. A missing
// `stock` is written as JSON null and makes `product` build a variant that tracks no stock, which
// is different from a stock of 0.
struct Listed {
    const char* id;
    const char* name;
    const char* status;
    const char* sellsAt;
    bool photo;
    std::int64_t priceMin;
    std::int64_t priceMax;
    std::int64_t variants;
    std::optional<std::int64_t> stock;
    bool soldOut;
};

// One size of the first product. `value` is the option value's id and is also what the variant's
// `optionValues` points to, so it must be unique within the table; `label` is the text shown.
struct Sized {
    const char* value;
    const char* label;
    const char* sku;
    int price;
    int stock;
};

// A business's catalogue: seven products in three categories; the first comes in three sizes with three
// photos of one drawing.
struct Catalogue {
    // The first row must describe the same product as `sizes`, because the list reads the row and
    // the detail reads the sizes. In the bike shop the sizes hold 6, 3 and 0, which gives the
    // row's stock of 9, and their prices run from its `priceMin` 5800 to its `priceMax` 9800.
    std::array<Listed, 7> listed;
    const char* handle;
    const char* summary;
    const char* option;
    std::array<Sized, 3> sizes;
    // The position decides the id: the first name becomes "c1", the second "c2", the third "c3".
    // Reordering the names therefore changes what `filed` refers to.
    std::array<const char*, 3> categories;
    /// The categories the first product is filed under, as the service lists their ids.
    const char* filed;
    platform::Drawing drawing;
};

// Both shops share the canvas size and the ring's geometry; only the colours and the discs differ.
platform::Drawing drawn(platform::Drawing::Colour background, platform::Drawing::Colour ring,
                        std::vector<platform::Drawing::Disc> discs) {
    platform::Drawing d;
    d.width = 240;
    d.height = 240;
    d.background = background;
    d.rings = {{50, 50, 140, 26, ring}};
    d.discs = std::move(discs);
    return d;
}

const Catalogue& catalogue(demo::Story story) {
    // Function statics are built on the first call and live until the program ends, so the
    // returned reference and the pointers in it stay valid.
    static const Catalogue bikeShop{
        {{
            {"p1", "Winter tyre", "active", "both", true, 5800, 9800, 3, 9, false},
            {"p2", "Tune-up package", "active", "both", false, 6500, 8500, 2, std::nullopt, false},
            {"p3", "Patch kit", "active", "counter", false, 600, 600, 1, std::nullopt, false},
            {"p4", "Water bottle", "active", "both", false, 650, 650, 1, 48, false},
            {"p5", "Bike light set", "active", "both", false, 3400, 3400, 1, 2, false},
            {"p6", "Rear rack", "active", "both", false, 4200, 4200, 1, 0, true},
            {"p7", "Custom wheel build", "draft", "site", false, 11000, 11000, 1, std::nullopt, false},
        }},
        "winter-tyre",
        "Studded for ice and packed snow, and fitted free in the shop when you buy a pair.",
        "Size",
        {{{"s", "26 in", "WT-26", 5800, 6},
          {"m", "27.5 in", "WT-27", 7800, 3},
          {"l", "29 in", "WT-29", 9800, 0}}},
        {"Parts", "Winter", "Accessories"},
        R"("c1","c2")",
        drawn({0.9, 0.91, 0.93}, {0.16, 0.17, 0.19}, {{108, 108, 24, {0.55, 0.57, 0.6}}})};
    static const Catalogue bakery{
        {{
            {"p1", "Celebration cake", "active", "both", true, 6200, 10600, 3, 7, false},
            {"p2", "Bread subscription", "active", "both", false, 3200, 5600, 2, std::nullopt, false},
            {"p3", "Sourdough loaf", "active", "counter", false, 900, 900, 1, std::nullopt, false},
            {"p4", "Sea-salt cookie", "active", "both", false, 350, 350, 1, 36, false},
            {"p5", "Rye loaf", "active", "both", false, 1000, 1000, 1, 5, false},
            {"p6", "Juniper shortbread tin", "active", "both", false, 2400, 2400, 1, 0, true},
            {"p7", "Wedding cake tasting box", "draft", "site", false, 4500, 4500, 1, std::nullopt, false},
        }},
        "celebration-cake",
        "Vanilla sponge with juniper-honey buttercream, baked to order two days ahead.",
        "Size",
        {{{"s", "6 in", "CC-06", 6200, 4},
          {"m", "8 in", "CC-08", 8400, 3},
          {"l", "10 in", "CC-10", 10600, 0}}},
        {"Breads", "Cakes", "Gifts"},
        R"("c2")",
        drawn({0.97, 0.93, 0.86}, {0.82, 0.62, 0.38}, {{80, 80, 80, {0.98, 0.96, 0.92}}})};
    // Any story other than the bakery gets the bike shop.
    return story == demo::Story::bakery ? bakery : bikeShop;
}

/// A JSON string of the text.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front, so 5" becomes 5\" inside the string.
        // Control characters are dropped, not escaped. The cast to unsigned matters where `char`
        // is signed: UTF-8 bytes from 0x80 up would otherwise be negative and be dropped too.
        if (c == '"' || c == '\\')
            out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20)
            out += c;
    }
    return out + "\"";
}

std::string number(std::optional<std::int64_t> n) {
    return n ? std::to_string(*n) : "null";
}

std::string itemJSON(const Listed& l) {
    // Only the name and the photo key pass through `quoted`. The id, status and `sellsAt` go in as
    // they are, so the tables must keep quotes and backslashes out of them.
    return std::string("{\"id\":\"") + l.id + "\",\"handle\":\"" + l.id +
           "\",\"name\":{\"en\":" + quoted(l.name) + "},\"status\":\"" + l.status + "\",\"sellsAt\":\"" +
           l.sellsAt +
           "\",\"type\":\"physical\",\"imageKey\":" + (l.photo ? quoted(ProductsDemo::photos()[0]) : "null") +
           ",\"priceMin\":" + std::to_string(l.priceMin) + ",\"priceMax\":" + std::to_string(l.priceMax) +
           ",\"variants\":" + std::to_string(l.variants) + ",\"stock\":" + number(l.stock) +
           ",\"soldOut\":" + (l.soldOut ? "true" : "false") + ",\"updatedAt\":\"" + demoTime + "\"}";
}

std::string sizedJSON(const Catalogue& c, const std::string& name) {
    const auto& keys = ProductsDemo::photos();
    std::string images;
    for (const auto& key : keys) {
        if (!images.empty())
            images += ",";
        // The image id takes the first character of the key, giving "i-1", "i-2" and "i-3". Keys
        // that began with the same character would share an id.
        images += "{\"id\":\"i-" + key.substr(0, 1) + "\",\"mediaKey\":\"" + key +
                  "\",\"alt\":{},\"width\":800,\"height\":800}";
    }
    std::string values;
    std::string variants;
    int n = 0;
    for (const auto& size : c.sizes) {
        // Both lists gain one element in each pass, so testing `values` is enough to place the
        // comma in both.
        if (!values.empty()) {
            values += ",";
            variants += ",";
        }
        values += std::string("{\"id\":\"") + size.value + "\",\"name\":{\"en\":" + quoted(size.label) + "}}";
        // Variants are numbered from "v1" in table order. With the low mark at 3, the bike shop's
        // stocks of 6, 3 and 0 show one plain, one low and one sold-out size, and
        // `ProductFormat::stockSummary` reads "9 in stock · 27.5 in: 3 left".
        variants += "{\"id\":\"v" + std::to_string(++n) + "\",\"optionValues\":{\"size\":\"" + size.value +
                    "\"},\"sku\":\"" + size.sku + "\",\"price\":" + std::to_string(size.price) +
                    ",\"trackStock\":true,\"continueSelling\":false,\"stock\":" + std::to_string(size.stock) +
                    ",\"held\":0,\"lowStockAt\":3}";
    }
    // `filed` goes in without quoting because it is already a piece of JSON, with its own quotes
    // and commas. The id must stay "p1", which is what `product` tests for.
    return std::string("{\"id\":\"p1\",\"handle\":\"") + c.handle + "\",\"name\":{\"en\":" + quoted(name) +
           "},\"summary\":{\"en\":" + quoted(c.summary) +
           "},\"status\":\"active\",\"sellsAt\":\"both\",\"type\":\"physical\",\"taxClass\":\"standard\","
           "\"currency\":\"CAD\",\"options\":[{\"id\":\"size\",\"name\":{\"en\":" +
           quoted(c.option) + "},\"values\":[" + values + "]}],\"variants\":[" + variants + "],\"images\":[" +
           images + "],\"categoryIds\":[" + c.filed + "],\"deleted\":false,\"updatedAt\":\"" + demoTime +
           "\",\"photoSiteId\":\"site-demo\"}";
}

} // namespace

const std::vector<std::string>& ProductsDemo::photos() {
    static const std::vector<std::string> keys{std::string(64, '1') + ".jpg", std::string(64, '2') + ".jpg",
                                               std::string(64, '3') + ".jpg"};
    return keys;
}

std::vector<ProductsResponse::Item> ProductsDemo::items(demo::Story story) {
    std::string list;
    for (const auto& l : catalogue(story).listed) {
        if (!list.empty())
            list += ",";
        list += itemJSON(l);
    }
    try {
        return json::decode<ProductsResponse>(
                   "{\"items\":[" + list +
                   "],\"nextCursor\":null,\"currency\":\"CAD\",\"languages\":[\"en\"],"
                   "\"categories\":[]}")
            .items;
    } catch (const std::exception&) {
        // One row that does not decode empties the whole list, since all rows are decoded as one
        // reply.
        return {};
    }
}

std::vector<ProductsResponse::Category> ProductsDemo::categories(demo::Story story) {
    const auto& names = catalogue(story).categories;
    return {{"c1", {{"en", names[0]}}}, {"c2", {{"en", names[1]}}}, {"c3", {{"en", names[2]}}}};
}

std::map<std::string, ProductsModel::Bytes> ProductsDemo::photoData(const platform::ImageCodec* codec,
                                                                    demo::Story story) {
    if (!codec)
        return {};
    auto png = codec->draw(catalogue(story).drawing);
    if (!png)
        return {};
    // The picture is encoded once, and the three keys share the same immutable buffer.
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    std::map<std::string, ProductsModel::Bytes> out;
    for (const auto& key : photos())
        out.emplace(key, bytes);
    return out;
}

std::optional<ProductResponse> ProductsDemo::product(const std::string& id, demo::Story story) {
    try {
        // Only the first product has sizes and photos of its own, so it is built from the
        // catalogue and not from its list row.
        if (id == "p1")
            return json::decode<ProductResponse>(
                sizedJSON(catalogue(story), catalogue(story).listed[0].name));
        for (const auto& item : items(story)) {
            if (item.id != id)
                continue;
            // The other products are derived from their list row: one variant without options, at
            // the row's lowest price, with the id "v-" and the product's id. It tracks stock
            // exactly when the row has a number, so "p6" with 0 is tracked and sold out, while
            // "p3" with none is not tracked.
            const std::string json =
                "{\"id\":" + quoted(item.id) + ",\"handle\":" + quoted(item.handle) +
                ",\"name\":{\"en\":" + quoted(ProductsModel::text(item.name)) +
                "},\"summary\":{},\"status\":" + quoted(item.status.rawValue) +
                ",\"sellsAt\":" + quoted(item.sellsAt.rawValue) +
                ",\"type\":\"physical\",\"taxClass\":\"standard\",\"currency\":\"CAD\",\"options\":[],"
                "\"variants\":[{\"id\":" +
                quoted("v-" + item.id) + ",\"optionValues\":{},\"price\":" + std::to_string(item.priceMin) +
                ",\"trackStock\":" + (item.stock ? "true" : "false") +
                ",\"continueSelling\":false,\"stock\":" + std::to_string(item.stock.value_or(0)) +
                ",\"held\":0,\"lowStockAt\":3}],\"images\":[],\"categoryIds\":[],\"deleted\":false,"
                "\"updatedAt\":\"" +
                demoTime + "\"}";
            return json::decode<ProductResponse>(json);
        }
    } catch (const std::exception&) {
    }
    // Reached for an unknown id and also after a decoding failure, which the empty handler above
    // lets through.
    return std::nullopt;
}

std::vector<ProductsModel::Size> ProductsDemo::countSizes(demo::Story story) {
    std::vector<ProductsModel::Size> out;
    // The result follows this order, not the catalogue's. "p1" brings three sizes and the others
    // one each, so six come out.
    for (const char* id : {"p4", "p1", "p5", "p6"})
        if (auto found = product(id, story))
            for (auto& size : ProductsModel::sizes(*found))
                if (size.tracked)
                    out.push_back(std::move(size));
    return out;
}

} // namespace tandro
