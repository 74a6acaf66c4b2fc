#include "TandroApp/products/products_demo.hpp"

#include "base/json/json.hpp"

#include <exception>

namespace tandro {

namespace {

constexpr const char* demoTime = "2026-12-09T15:00:00.000Z";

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

constexpr Listed listed[] = {
    {"p1", "Holiday wreath", "active", "both", true, 5800, 9800, 3, 9, false},
    {"p2", "Weekly bouquet", "active", "both", false, 6500, 8500, 2, std::nullopt, false},
    {"p3", "Single rose", "active", "counter", false, 600, 600, 1, std::nullopt, false},
    {"p4", "Greeting card", "active", "both", false, 650, 650, 1, 48, false},
    {"p5", "Potted fern", "active", "both", false, 3400, 3400, 1, 2, false},
    {"p6", "Large potted fern", "active", "both", false, 4200, 4200, 1, 0, true},
    {"p7", "Table centrepiece", "draft", "site", false, 11000, 11000, 1, std::nullopt, false},
};

/// A JSON string of the text.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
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
    return std::string("{\"id\":\"") + l.id + "\",\"handle\":\"" + l.id +
           "\",\"name\":{\"en\":" + quoted(l.name) + "},\"status\":\"" + l.status + "\",\"sellsAt\":\"" +
           l.sellsAt +
           "\",\"type\":\"physical\",\"imageKey\":" + (l.photo ? quoted(ProductsDemo::photos()[0]) : "null") +
           ",\"priceMin\":" + std::to_string(l.priceMin) + ",\"priceMax\":" + std::to_string(l.priceMax) +
           ",\"variants\":" + std::to_string(l.variants) + ",\"stock\":" + number(l.stock) +
           ",\"soldOut\":" + (l.soldOut ? "true" : "false") + ",\"updatedAt\":\"" + demoTime + "\"}";
}

std::string wreathJSON() {
    const auto& keys = ProductsDemo::photos();
    std::string images;
    for (const auto& key : keys) {
        if (!images.empty())
            images += ",";
        images += "{\"id\":\"i-" + key.substr(0, 1) + "\",\"mediaKey\":\"" + key +
                  "\",\"alt\":{},\"width\":800,\"height\":800}";
    }
    auto variant = [](const char* id, const char* value, const char* sku, int price, int stock) {
        return std::string("{\"id\":\"") + id + "\",\"optionValues\":{\"size\":\"" + value +
               "\"},\"sku\":\"" + sku + "\",\"price\":" + std::to_string(price) +
               ",\"trackStock\":true,\"continueSelling\":false,\"stock\":" + std::to_string(stock) +
               ",\"held\":0,\"lowStockAt\":3}";
    };
    return std::string("{\"id\":\"p1\",\"handle\":\"holiday-wreath\",\"name\":{\"en\":\"Holiday wreath\"},") +
           "\"summary\":{\"en\":\"Fresh fir, cedar and winterberry, tied by hand in the shop. It keeps its "
           "colour for about four weeks outdoors.\"},"
           "\"status\":\"active\",\"sellsAt\":\"both\",\"type\":\"physical\",\"taxClass\":\"standard\","
           "\"currency\":\"CAD\",\"options\":[{\"id\":\"size\",\"name\":{\"en\":\"Size\"},\"values\":["
           "{\"id\":\"s\",\"name\":{\"en\":\"Small (16 in)\"}},{\"id\":\"m\",\"name\":{\"en\":\"Medium (20 "
           "in)\"}},"
           "{\"id\":\"l\",\"name\":{\"en\":\"Large (24 in)\"}}]}],\"variants\":[" +
           variant("v1", "s", "HW-16", 5800, 6) + "," + variant("v2", "m", "HW-20", 7800, 3) + "," +
           variant("v3", "l", "HW-24", 9800, 0) + "],\"images\":[" + images +
           "],\"categoryIds\":[\"c1\",\"c2\"],\"deleted\":false,\"updatedAt\":\"" + demoTime +
           "\",\"photoSiteId\":\"site-demo\"}";
}

} // namespace

const std::vector<std::string>& ProductsDemo::photos() {
    static const std::vector<std::string> keys{std::string(64, '1') + ".jpg", std::string(64, '2') + ".jpg",
                                               std::string(64, '3') + ".jpg"};
    return keys;
}

std::vector<ProductsResponse::Item> ProductsDemo::items() {
    std::string list;
    for (const auto& l : listed) {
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
        return {};
    }
}

std::vector<ProductsResponse::Category> ProductsDemo::categories() {
    return {{"c1", {{"en", "Gifts"}}}, {"c2", {{"en", "Seasonal"}}}, {"c3", {{"en", "Weddings"}}}};
}

std::map<std::string, ProductsModel::Bytes> ProductsDemo::photoData(const platform::ImageCodec* codec) {
    if (!codec)
        return {};
    platform::Drawing wreath;
    wreath.width = 240;
    wreath.height = 240;
    wreath.background = {0.86, 0.91, 0.86};
    wreath.rings = {{50, 50, 140, 26, {0.18, 0.42, 0.27}}};
    const platform::Drawing::Colour berry{0.72, 0.12, 0.2};
    wreath.discs = {{70, 150, 18, berry}, {160, 160, 18, berry}, {165, 80, 18, berry}, {110, 52, 18, berry}};
    auto png = codec->draw(wreath);
    if (!png)
        return {};
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(*png));
    std::map<std::string, ProductsModel::Bytes> out;
    for (const auto& key : photos())
        out.emplace(key, bytes);
    return out;
}

std::optional<ProductResponse> ProductsDemo::product(const std::string& id) {
    try {
        if (id == "p1")
            return json::decode<ProductResponse>(wreathJSON());
        for (const auto& item : items()) {
            if (item.id != id)
                continue;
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
    return std::nullopt;
}

std::vector<ProductsModel::Size> ProductsDemo::countSizes() {
    std::vector<ProductsModel::Size> out;
    for (const char* id : {"p4", "p1", "p5", "p6"})
        if (auto found = product(id))
            for (auto& size : ProductsModel::sizes(*found))
                if (size.tracked)
                    out.push_back(std::move(size));
    return out;
}

} // namespace tandro
