/*
 * Turns a control message into JSON text. json() creates a writer and calls encode(), which opens
 * one object, picks the handler for the alternative held in the variant and closes the object. The
 * handlers and the small Out helper write to the same writer, so keys appear in the order of the
 * calls. Session metrics take a separate path because they write their own object. An absent
 * optional leaves its key out instead of writing null.
 */
#include "TandroVoice/live/live_client_message.hpp"

#include "base/json/error.hpp"

namespace tandro::voice {

namespace {

// Joins one lambda per message type into a single visitor. std::visit must be able to call it for
// every alternative, so a message type added to the variant without a handler here does not
// compile.
template <class... F> struct Overloaded : F... { using F::operator()...; };
template <class... F> Overloaded(F...) -> Overloaded<F...>;

struct Out {
    json::Writer& w;

    void type(std::string_view name) {
        w.key("type");
        w.string(name);
    }
    void text(std::string_view key, std::string_view value) {
        w.key(key);
        w.string(value);
    }
    void flag(std::string_view key, bool flag) {
        w.key(key);
        w.boolean(flag);
    }
    void put(std::string_view key, const std::optional<std::string>& text) {
        if (text) {
            // The parameter hides the method of the same name, so this-> is needed to reach it. An
            // optional that holds an empty string is present and is still written.
            this->text(key, *text);
        }
    }
    void put(std::string_view key, const std::optional<double>& number) {
        if (number) {
            w.key(key);
            w.number(*number);
        }
    }
    // Shared by the on/off messages: on("mute", true) writes "type":"mute" and then "on":true.
    // Pause and push-to-talk add their further keys after it.
    void on(std::string_view name, bool flag) {
        type(name);
        this->flag("on", flag);
    }
};

} // namespace

void LiveClientMessage::encode(json::Writer& w) const {
    using M = LiveClientMessage;
    // This must come before beginObject(), since the metrics open their own object and would
    // otherwise end up inside a second one. The empty SessionMetrics handler below is there only
    // to complete the visitor.
    if (const auto* metrics = std::get_if<SessionMetrics>(&value)) {
        metrics->metrics.encode(w); // writes its own "type" and "scope"
        return;
    }
    w.beginObject();
    Out out{w};
    std::visit(Overloaded{
                   [&](const M::Hello& m) {
                       out.type("hello");
                       out.text("client", m.client);
                       out.flag("proactive", m.proactive);
                       out.text("appVersion", m.appVersion);
                       out.text("openedBy", m.openedBy);
                       // The protocol number, trigger, screen state and capabilities go out
                       // together or not at all. A hello without a conversation has none of these
                       // keys, so the receiver can tell the two forms apart by "protocol".
                       if (m.conversation) {
                           w.key("protocol");
                           w.integer(2);
                           out.text("trigger", rawValue(m.conversation->trigger));
                           out.flag("onScreen", m.conversation->onScreen);
                           w.key("capabilities");
                           w.beginArray();
                           for (const auto capability : capabilities) {
                               w.string(capability);
                           }
                           w.endArray();
                       }
                       out.flag("micGuard", m.micGuard);
                   },
                   [&](const M::Prewarm& m) {
                       out.type("prewarm");
                       out.text("trigger", m.trigger);
                       if (m.ttlMs) {
                           w.key("ttlMs");
                           w.integer(*m.ttlMs);
                       }
                   },
                   [&](const M::Standby& m) {
                       out.type("standby");
                       out.text("client", m.client);
                       out.text("appVersion", m.appVersion);
                   },
                   [&](const M::SessionMetrics&) {},
                   [&](const M::TurnMetrics& m) {
                       // Shares its "type" with the session metrics; "scope" tells them apart. A
                       // timing that was not measured is left out, so a missing key differs from a
                       // measured 0.
                       out.type("metrics");
                       out.text("scope", "turn");
                       out.text("turn", m.report.turn);
                       out.put("speechEndToAnswerMs", m.report.speechEndToAnswerMs);
                       out.put("speechEndToAckMs", m.report.speechEndToAckMs);
                       out.put("bargeDuckMs", m.report.bargeDuckMs);
                       out.put("bargeStopMs", m.report.bargeStopMs);
                       if (m.report.barge) {
                           out.text("barge", rawValue(*m.report.barge));
                       }
                   },
                   [&](const M::Played& m) {
                       out.type("played");
                       out.text("mark", m.mark);
                   },
                   [&](const M::Vision& m) {
                       out.type("vision");
                       out.flag("camera", m.camera);
                       out.flag("screen", m.screen);
                   },
                   [&](const M::Proactive& m) { out.on("proactive", m.on); },
                   [&](const M::Mute& m) { out.on("mute", m.on); },
                   [&](const M::Duck& m) { out.on("duck", m.on); },
                   [&](const M::ApprovalTap& m) {
                       out.type("approval.tap");
                       out.text("id", m.id);
                       out.text("action", m.action);
                       // Edits go only with an approval that changes something.
                       if (m.action == "approve" && m.edits && (m.edits->subject || m.edits->body)) {
                           // An "approve" with only a new body gives "edits":{"body":...}, without
                           // a subject key. If both fields are absent the whole object is skipped,
                           // and with any other action the edits are ignored even when they are
                           // set.
                           w.key("edits");
                           w.beginObject();
                           out.put("subject", m.edits->subject);
                           out.put("body", m.edits->body);
                           w.endObject();
                       }
                   },
                   [&](const M::ApprovalBatch& m) {
                       out.type("approval.batch");
                       out.text("action", m.action);
                   },
                   [&](const M::AudioEnv& m) {
                       out.type("audio-env");
                       out.flag("otherAudio", m.otherAudio);
                   },
                   [&](const M::Say& m) {
                       out.type("say");
                       out.text("text", m.text);
                   },
                   [&](const M::Pause& m) {
                       out.on("pause", m.on);
                       // The reason does not depend on the flag: if it is set, it is written when
                       // a pause ends as well as when it starts.
                       if (m.reason) {
                           out.text("reason", rawValue(*m.reason));
                       }
                   },
                   [&](const M::Device& m) {
                       out.type("device");
                       out.put("route", m.route);
                       out.put("aec", m.aec);
                       out.put("micCheck", m.micCheck);
                   },
                   [&](const M::Ptt& m) {
                       out.on("ptt", m.on);
                       // "send" has a meaning only on release. A press gives
                       // {"type":"ptt","on":true}; a release gives "on":false followed by "send".
                       if (!m.on) {
                           out.flag("send", m.send);
                       }
                   },
                   [&](const M::Interrupt&) { out.type("interrupt"); },
                   [&](const M::End&) { out.type("end"); },
                   [&](const M::Listen&) { out.type("listen"); },
                   [&](const M::Ping&) { out.type("ping"); },
               },
               value);
    // A throw from a handler skips this call and leaves the object open, so whoever calls encode()
    // directly must discard the writer's content after an error.
    w.endObject();
}

std::string LiveClientMessage::json() const {
    try {
        // The writer is local, so a failure halfway drops the partial text and the caller gets
        // "{}", an object without a "type". Exceptions other than EncodeError pass through to the
        // caller.
        json::Writer writer;
        encode(writer);
        return writer.take();
    } catch (const json::EncodeError&) {
        return "{}";
    }
}

} // namespace tandro::voice
