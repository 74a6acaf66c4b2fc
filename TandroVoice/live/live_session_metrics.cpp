/*
 * Writes the snapshot as one JSON object: two fixed keys, then whichever optional values are
 * present. The helper below skips empty optionals, so the encoder can name every field without
 * testing it.
 */
#include "TandroVoice/live/live_session_metrics.hpp"

#include <cmath>

namespace tandro::voice {

namespace {

struct Out {
    json::Writer& w;

    // With scale 0 the value is written unrounded. Otherwise it is multiplied, rounded and divided
    // back: 3.25 at scale 10 becomes 32.5, then 33, then 3.3.
    void put(std::string_view key, const std::optional<double>& value, double scale = 0) {
        if (!value) {
            return;
        }
        // Written only once a value is known to follow, since a key alone would break the JSON.
        w.key(key);
        if (scale > 0) {
            w.number(std::round(*value * scale) / scale);
        } else {
            w.number(*value);
        }
    }
    // Scale 1 rounds to a whole number, so -42.5 is written as -43.
    void whole(std::string_view key, const std::optional<double>& value) { put(key, value, 1); }
    void put(std::string_view key, const std::optional<std::string>& value) {
        if (value) {
            w.key(key);
            w.string(*value);
        }
    }
    void put(std::string_view key, const std::optional<bool>& value) {
        if (value) {
            w.key(key);
            w.boolean(*value);
        }
    }
    void put(std::string_view key, const std::optional<std::int64_t>& value) {
        if (value) {
            w.key(key);
            w.integer(*value);
        }
    }
};

} // namespace

void LiveSessionMetrics::encode(json::Writer& w) const {
    w.beginObject();
    w.key("type");
    w.string("metrics");
    w.key("scope");
    w.string("session");
    Out out{w};
    // This order has to match `K`; a new field goes into both at the same place.
    out.whole("micHotMs", micHotMs);
    out.put("trigger", trigger);
    out.put("standby", standby);
    out.put("prewarmed", prewarmed);
    out.put("coldLaunch", coldLaunch);
    out.put("route", route);
    out.put("inRate", inRate);
    out.put("vp", vp);
    out.put("agc", agc);
    out.put("aec", aec);
    out.whole("speechP50Db", speechP50Db);
    out.whole("speechP90Db", speechP90Db);
    out.whole("noiseDb", noiseDb);
    out.whole("erleDb", erleDb);
    out.put("gainDb", gainDb, 10);
    out.whole("spliceGapMs", spliceGapMs);
    out.put("overflowBlocks", overflowBlocks);
    out.put("sendQueueMaxMs", sendQueueMaxMs);
    out.put("aecSwitches", aecSwitches);
    out.put("bt", bt);
    w.endObject();
}

} // namespace tandro::voice
