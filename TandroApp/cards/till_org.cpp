/*
 * Turns the JSON of a business record into a TillOrg. fromJSON decodes the bytes into the
 * intermediate Record, puts each tip preset through partsOf as a check, and has Features::words
 * reduce the "tillUnavailable" message to one text, since TillOrg holds a finished string where
 * the record holds any JSON. The other parts move across unchanged. A record that fails on the way
 * gives no value, not a partly filled one.
 */
#include "TandroApp/cards/till_org.hpp"

#include "base/env/environment.hpp"
#include "base/json/codec.hpp"
#include "base/text/locale.hpp"

#include <cmath>

namespace tandro::till_org_read {

// The record's features as they arrive: "tillUnavailable" is any JSON, worded afterwards.
struct Features {
    bool tapToPay;
    bool twintQr;
    bool smsReceipts;
    std::optional<bool> sell;
    std::optional<bool> cardReader;
    std::optional<json::Value> tillUnavailable;
};
struct Record {
    std::string id;
    std::string name;
    bool demo;
    TillOrg::Can can;
    std::optional<TillOrg::Shop> shop;
    TillOrg::Pos pos;
    Features features;
};

// A member added to either struct must be listed here too, or its description leaves it out.
BOOST_DESCRIBE_STRUCT(Features, (), (tapToPay, twintQr, smsReceipts, sell, cardReader, tillUnavailable))
BOOST_DESCRIBE_STRUCT(Record, (), (id, name, demo, can, shop, pos, features))

} // namespace tandro::till_org_read

TANDRO_JSON_CODEC(tandro::till_org_read::Record)

namespace tandro {

std::optional<std::string> TillOrg::Features::words(const json::Value& message,
                                                    const std::vector<std::string>& preferredLanguages) {
    if (const auto* text = message.ifString()) {
        return *text;
    }
    const auto* object = message.ifObject();
    if (!object) {
        return std::nullopt;
    }
    // Only the first two characters of the first preference count, so "de-CH" looks up "de" and
    // then "en". A key whose value is not text is passed over like a missing one, and later
    // preferences are not tried.
    const std::string language = preferredLanguages.empty() ? "en" : preferredLanguages.front().substr(0, 2);
    for (const std::string& key : {language, std::string("en")}) {
        const auto found = object->find(key);
        if (found != object->end()) {
            if (const auto* text = found->second.ifString()) {
                return *text;
            }
        }
    }
    return std::nullopt;
}

std::optional<std::string> TillOrg::Features::words(const json::Value& message) {
    return words(message, text::preferredLanguages(Environment::process()));
}

std::optional<TillOrg::PresetParts> TillOrg::partsOf(const Preset& preset) {
    if (const auto* up = preset.as<Preset::RoundUp>()) {
        return PresetParts{up->kind, up->step, std::nullopt};
    }
    if (const auto* percent = preset.as<Preset::Percent>()) {
        return PresetParts{percent->kind, std::nullopt, percent->bps};
    }
    // Neither known kind matched, so the parts have to be dug out of the JSON the preset kept.
    const json::Value* kept = preset.unknown();
    const auto* object = kept ? kept->ifObject() : nullptr;
    if (!object) {
        return std::nullopt;
    }
    // A JSON null counts as absent, so {"kind": "x", "step": null} still has parts, with no step.
    const auto field = [object](const char* key) -> const json::Value* {
        const auto found = object->find(key);
        return found == object->end() || found->second.isNull() ? nullptr : &found->second;
    };
    const json::Value* kind = field("kind");
    if (!kind || !kind->ifString()) {
        return std::nullopt;
    }
    PresetParts parts{*kind->ifString(), std::nullopt, std::nullopt};
    if (const json::Value* step = field("step")) {
        if (!step->ifNumber()) {
            return std::nullopt;
        }
        parts.step = *step->ifNumber();
    }
    // Basis points must be whole: 250 (2.5 %) is kept, while 2.5, a text or a number int_() gives
    // no value for refuses the whole preset.
    if (const json::Value* bps = field("bps")) {
        const double* number = bps->ifNumber();
        parts.bps = bps->int_();
        if (!number || std::trunc(*number) != *number || !parts.bps) {
            return std::nullopt;
        }
    }
    return parts;
}

std::optional<TillOrg> TillOrg::fromJSON(std::string_view bytes) noexcept {
    try {
        auto read = json::decode<till_org_read::Record>(bytes);
        // One preset without readable parts refuses the whole business. The parts are thrown away
        // here; callers run partsOf again on the presets they use.
        for (const Preset& preset : read.pos.tips.presets) {
            if (!partsOf(preset)) {
                return std::nullopt;
            }
        }
        std::optional<std::string> unavailable;
        if (read.features.tillUnavailable) {
            // Anything but an object with a non-null "message" leaves the reason empty and does
            // not refuse the record.
            if (const auto* object = read.features.tillUnavailable->ifObject()) {
                const auto message = object->find("message");
                if (message != object->end() && !message->second.isNull()) {
                    unavailable = Features::words(message->second);
                }
            }
        }
        return TillOrg{std::move(read.id),
                       std::move(read.name),
                       read.demo,
                       read.can,
                       std::move(read.shop),
                       std::move(read.pos),
                       Features{read.features.tapToPay, read.features.twintQr, read.features.smsReceipts,
                                read.features.sell, read.features.cardReader, std::move(unavailable)}};
    } catch (...) {
        // The function is noexcept, so an exception getting past this point would end the program.
        return std::nullopt;
    }
}

} // namespace tandro
