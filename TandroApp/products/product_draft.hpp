#pragma once

#include "api/wire/orders/product_changes.hpp"
#include "api/wire/orders/product_record.hpp"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tandro {

/// What the product editor lets a person change of one product, in one language. The editor never edits a
/// product as read: it edits a draft, and the save turns the draft back into the whole product body, taking
/// everything the draft does not hold from the product as read.
struct ProductDraft {
    struct Photo {
        /// The picture's name in the website's media, as the product's image lists it.
        std::string mediaKey;
        bool operator==(const Photo&) const = default;
    };
    /// The price and SKU of one size (variant).
    struct SizeEdit {
        /// Minor units of the product's currency.
        std::int64_t price = 0;
        /// As typed; empty when there is none.
        std::string sku;
        bool operator==(const SizeEdit&) const = default;
    };

    /// The language whose name and summary the draft edits.
    std::string lang;
    std::string name;
    std::string about;
    /// Kept as text so that a status the editor does not know goes back unchanged.
    std::string status;
    bool onSite = false;
    bool atCounter = false;
    std::vector<std::string> categoryIds;
    std::vector<Photo> photos;
    bool trackStock = false;
    bool keepSelling = false;
    /// By variant id.
    std::map<std::string, SizeEdit> sizes;

    bool operator==(const ProductDraft&) const = default;

    ProductDraft() = default;
    /// The draft of `product`; `lang` is only the fallback for a product named in no language.
    ProductDraft(const ProductResponse& product, const std::string& lang);
    /// The same in the person's language `preferred` (a language code) instead of the current locale's.
    ProductDraft(const ProductResponse& product, const std::string& lang, const std::string& preferred);

    /// The language to edit of a product named `names`: the person's language, else "en", else the smallest
    /// code, else `fallback`.
    static std::string language(const product_record::Texts& names, const std::string& fallback);
    static std::string language(const product_record::Texts& names, const std::string& fallback,
                                const std::string& preferred);
    /// The language code of the person's current locale; "en" when it has none.
    static std::string personLanguage();

    /// The save body of this draft for `product` as last read and the draft `was` as it was read. Stock
    /// figures never travel here (they have their own endpoint).
    [[nodiscard]] ProductSaveBody body(const ProductResponse& product, const ProductDraft& was) const;
};

} // namespace tandro
