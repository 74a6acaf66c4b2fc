#include "device/computer/tools/tool_records.hpp"

#include "base/json/writer.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tandro::device::tools {

namespace {

// One writer per answer; the peers of the tool protocol read "/" escaped.
json::Writer answerWriter(bool escapeSlashes = true) {
    return json::Writer(json::EncodeOptions{.sortedKeys = false, .escapeSlashes = escapeSlashes});
}

void put(json::Writer& w, const char* key, const std::optional<std::string>& value) {
    if (value) {
        w.key(key);
        w.string(*value);
    }
}

void put(json::Writer& w, const char* key, const std::optional<int>& value) {
    if (value) {
        w.key(key);
        w.integer(*value);
    }
}

void write(json::Writer& w, const ComputerShot& shot) {
    w.beginObject();
    w.key("data");
    w.string(shot.data);
    w.key("width");
    w.integer(shot.width);
    w.key("height");
    w.integer(shot.height);
    w.endObject();
}

void write(json::Writer& w, const OwnerPresence& presence) {
    w.beginObject();
    w.key("idleSeconds");
    w.integer(presence.idleSeconds);
    w.key("locked");
    w.boolean(presence.locked);
    w.endObject();
}

void put(json::Writer& w, const char* key, const std::optional<ComputerShot>& value) {
    if (value) {
        w.key(key);
        write(w, *value);
    }
}

void put(json::Writer& w, const char* key, const std::optional<OwnerPresence>& value) {
    if (value) {
        w.key(key);
        write(w, *value);
    }
}

// The keys of the facts' JSON form, in their order; `ownApp` is never written.
void write(json::Writer& w, const ComputerTargetInfo& t) {
    w.beginObject();
    put(w, "bundleId", t.bundleId);
    put(w, "app", t.app);
    put(w, "role", t.role);
    put(w, "subrole", t.subrole);
    put(w, "title", t.title);
    put(w, "description", t.desc);
    put(w, "help", t.help);
    if (t.ancestors) {
        w.key("ancestors");
        w.beginArray();
        for (const auto& a : *t.ancestors)
            w.string(a);
        w.endArray();
    }
    put(w, "windowTitle", t.windowTitle);
    put(w, "context", t.context);
    if (t.secure) {
        w.key("secure");
        w.boolean(*t.secure);
    }
    w.endObject();
}

void put(json::Writer& w, const char* key, const std::optional<ComputerTargetInfo>& value) {
    if (value) {
        w.key(key);
        write(w, *value);
    }
}

void write(json::Writer& w, const ActionResult& r) {
    w.beginObject();
    w.key("id");
    w.string(r.id);
    w.key("status");
    w.string(r.status);
    put(w, "text", r.text);
    put(w, "image", r.image);
    put(w, "target", r.target);
    put(w, "tier", r.tier);
    put(w, "reason", r.reason);
    w.endObject();
}

std::string encodeWith(const ActionOutput& r, bool escapeSlashes);

} // namespace

StructuredOutput StructuredOutput::make(std::string status, std::string text,
                                        std::optional<ComputerTargetInfo> target, std::optional<int> tier,
                                        std::optional<std::string> reason, std::optional<ComputerShot> image,
                                        const std::function<OwnerPresence()>& presenceNow) {
    StructuredOutput out{std::move(status), std::move(text),  std::move(target), tier,
                         std::move(reason), std::move(image), std::nullopt};
    if (out.status == "ok")
        out.reason.reset();
    if (out.status == "consent")
        out.presence = presenceNow();
    return out;
}

std::string encode(const SessionInfo& r) {
    auto w = answerWriter();
    w.beginObject();
    w.key("width");
    w.integer(r.width);
    w.key("height");
    w.integer(r.height);
    w.key("pointsWidth");
    w.number(r.pointsWidth);
    w.key("pointsHeight");
    w.number(r.pointsHeight);
    w.key("scale");
    w.number(r.scale);
    put(w, "frontApp", r.frontApp);
    put(w, "mode", r.mode);
    put(w, "targetApp", r.targetApp);
    w.endObject();
    return w.take();
}

std::string encode(const OwnerPresence& r) {
    auto w = answerWriter();
    write(w, r);
    return w.take();
}

std::string encode(const ComputerShot& r) {
    auto w = answerWriter();
    write(w, r);
    return w.take();
}

std::string encode(const ActionOutput& r) {
    return encodeWith(r, true);
}

std::string encodeUnescaped(const ActionOutput& r) {
    return encodeWith(r, false);
}

namespace {
std::string encodeWith(const ActionOutput& r, bool escapeSlashes) {
    auto w = answerWriter(escapeSlashes);
    w.beginObject();
    w.key("results");
    w.beginArray();
    for (const auto& result : r.results)
        write(w, result);
    w.endArray();
    put(w, "screenshot", r.screenshot);
    put(w, "frontApp", r.frontApp);
    put(w, "presence", r.presence);
    w.endObject();
    return w.take();
}
} // namespace

std::string encode(const StructuredOutput& r) {
    auto w = answerWriter();
    w.beginObject();
    w.key("status");
    w.string(r.status);
    w.key("text");
    w.string(r.text);
    put(w, "target", r.target);
    put(w, "tier", r.tier);
    put(w, "reason", r.reason);
    put(w, "image", r.image);
    put(w, "presence", r.presence);
    w.endObject();
    return w.take();
}

std::optional<std::vector<double>> numbers(const JSONValue& value) {
    const auto* array = value.ifArray();
    if (!array)
        return std::nullopt;
    std::vector<double> out;
    for (const auto& item : *array)
        if (const auto* n = item.ifNumber())
            out.push_back(*n);
    return out;
}

std::optional<std::int64_t> wholeNumber(const JSONValue* value) {
    const auto* n = value ? value->ifNumber() : nullptr;
    if (!n || std::isnan(*n))
        return std::nullopt;
    // 2^63 itself is out of range; every double below it converts exactly.
    constexpr double limit = 9223372036854775808.0;
    if (*n >= limit)
        return std::numeric_limits<std::int64_t>::max();
    if (*n < -limit)
        return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(std::trunc(*n));
}

std::int64_t clampedNumber(const JSONObject& args, std::string_view key, std::int64_t fallback,
                           std::int64_t lo, std::int64_t hi) {
    auto found = args.find(key);
    if (found == args.end() || !found->second.ifNumber())
        return fallback;
    const auto whole = wholeNumber(&found->second);
    if (!whole)
        return lo; // a NaN has no nearer end
    return std::clamp(*whole, lo, hi);
}

} // namespace tandro::device::tools
