/*
 * Converts between a product as read and the draft a person edits. The constructor settles the
 * language first, then fills the texts, switches, photos and sizes from the product. On save,
 * `body` starts from the product again, lays the draft over it, and compares with the earlier
 * draft `was` to tell which stock switches were moved.
 */
#include "TandroApp/products/product_draft.hpp"

#include "base/env/environment.hpp"
#include "base/text/locale.hpp"
#include "base/text/trim.hpp"

#include <algorithm>
#include <utility>

namespace tandro {

std::string ProductDraft::personLanguage() {
    std::string code = text::userLocale(Environment::process()).languageCode();
    return code.empty() ? "en" : code;
}

std::string ProductDraft::language(const product_record::Texts& names, const std::string& fallback) {
    return language(names, fallback, personLanguage());
}

std::string ProductDraft::language(const product_record::Texts& names, const std::string& fallback,
                                   const std::string& preferred) {
    if (names.contains(preferred))
        return preferred;
    if (names.contains("en"))
        return "en";
    if (!names.empty())
        return names.begin()->first;
    return fallback;
}

ProductDraft::ProductDraft(const ProductResponse& product, const std::string& fallback)
    : ProductDraft(product, fallback, personLanguage()) {}

ProductDraft::ProductDraft(const ProductResponse& product, const std::string& fallback,
                           const std::string& preferred) {
    // Settled before the lookups below, since the name and the summary are both read under `lang`.
    // A summary missing in that language leaves `about` empty.
    lang = language(product.name, fallback, preferred);
    if (auto it = product.name.find(lang); it != product.name.end())
        name = it->second;
    if (auto it = product.summary.find(lang); it != product.summary.end())
        about = it->second;
    status = std::string(product.status.rawValue);
    // One value becomes two switches: "counter" gives off and on, "site" gives on and off, and
    // "both" turns both on.
    onSite = product.sellsAt.rawValue != "counter";
    atCounter = product.sellsAt.rawValue != "site";
    categoryIds = product.categoryIds;
    for (const auto& image : product.images)
        photos.push_back(Photo{image.mediaKey});
    const auto& variants = product.variants;
    // `all_of` holds for an empty list, so the emptiness test keeps the switch off for a product
    // without variants. With three sizes, one untracked size is enough to show it off.
    trackStock = !variants.empty() &&
                 std::all_of(variants.begin(), variants.end(), [](const auto& v) { return v.trackStock; });
    keepSelling = !variants.empty() && std::all_of(variants.begin(), variants.end(),
                                                   [](const auto& v) { return v.continueSelling; });
    // A reply that repeats a variant id keeps the first of them.
    for (const auto& variant : variants)
        sizes.emplace(variant.id, SizeEdit{variant.price, variant.sku.value_or("")});
}

ProductSaveBody ProductDraft::body(const ProductResponse& product, const ProductDraft& was) const {
    ProductSaveBody out{};
    out.name = product.name;
    out.name[lang] = text::trimWhitespaceAndNewlines(name);
    product_record::Texts summary = product.summary;
    // A blank text removes this language's entry instead of storing an empty one; summaries in
    // other languages stay.
    if (std::string trimmed = text::trimWhitespaceAndNewlines(about); !trimmed.empty())
        summary[lang] = std::move(trimmed);
    else
        summary.erase(lang);
    out.summary = std::move(summary);
    if (const auto type = product.type.rawValue; type == "physical" || type == "service")
        out.type = ProductSaveBody::TypeValue(std::string(type));
    out.status = ProductSaveBody::Status(status);
    out.sellsAt = ProductSaveBody::SellsAt(!onSite ? "counter" : atCounter ? "both" : "site");
    for (const auto& option : product.options) {
        ProductSaveBody::Option copy{option.id, option.name, {}};
        for (const auto& value : option.values)
            copy.values.push_back({value.id, value.name});
        out.options.push_back(std::move(copy));
    }
    for (const auto& variant : product.variants) {
        ProductSaveBody::Variant v{};
        v.id = variant.id;
        v.optionValues = variant.optionValues;
        v.compareAtPrice = variant.compareAtPrice;
        v.weightG = variant.weightG;
        std::optional<std::string> sku;
        // A variant the draft has no entry for keeps the price and SKU it was read with.
        if (auto edit = sizes.find(variant.id); edit != sizes.end()) {
            v.price = edit->second.price;
            sku = text::trimSpacesAndTabs(edit->second.sku);
        } else {
            v.price = variant.price;
            sku = variant.sku;
        }
        if (sku && !sku->empty())
            v.sku = std::move(sku);
        // The single switch stands for all sizes, so it is written only if it was moved. Sizes
        // read as on, off, on show the switch off; left alone, each keeps its own value, and
        // turned on, all three go out on.
        v.trackStock = trackStock != was.trackStock ? trackStock : variant.trackStock;
        v.continueSelling = keepSelling != was.keepSelling ? keepSelling : variant.continueSelling;
        out.variants.push_back(std::move(v));
    }
    std::map<std::string, const product_record::Image*> byKey;
    for (const auto& image : product.images)
        byKey.emplace(image.mediaKey, &image);
    // The draft's photo order becomes the image order, and a removed photo is simply not sent. A
    // key the product does not list yet goes out without an id or alt text.
    for (const auto& photo : photos) {
        ProductSaveBody::Image image{};
        image.mediaKey = photo.mediaKey;
        if (auto it = byKey.find(photo.mediaKey); it != byKey.end()) {
            image.id = it->second->id;
            image.alt = it->second->alt;
        }
        out.images.push_back(std::move(image));
    }
    out.categoryIds = categoryIds;
    return out;
}

} // namespace tandro
