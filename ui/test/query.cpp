/*
 * Builds queries and tests instances against them. Every condition that is set must hold and unset
 * ones are ignored, so an empty query matches any instance. The with functions change a copy,
 * which lets one query serve as the base for several, and the helpers in `by` start from an empty
 * query.
 */
#include "ui/test/query.hpp"

#include "ui/test/inspect.hpp"

namespace tandro::ui::test {

Query Query::withText(std::string s) const {
    Query q = *this;
    q.text = std::move(s);
    return q;
}
Query Query::withKind(Kind k) const {
    Query q = *this;
    q.kind = k;
    return q;
}
Query Query::withLabel(std::string s) const {
    Query q = *this;
    q.label = std::move(s);
    return q;
}
Query Query::withTestId(std::string s) const {
    Query q = *this;
    q.testId = std::move(s);
    return q;
}

bool Query::matches(const Instance& inst) const {
    const auto& d = inst.data();
    if (kind && d.kind != *kind)
        return false;
    if (text || textContains) {
        // Only Text nodes can match on text: a button showing "Save" is found by its label, not by
        // this.
        if (d.kind != Kind::Text)
            return false;
        const std::string t = d.as<TextProps>().plain();
        if (text && t != *text)
            return false;
        if (textContains && t.find(*textContains) == std::string::npos)
            return false;
    }
    if (symbol) {
        if (d.kind != Kind::Image)
            return false;
        const auto& p = d.as<ImageProps>();
        if (p.source != ImageProps::Source::symbol || p.name != *symbol)
            return false;
    }
    if (placeholder) {
        if (d.kind != Kind::TextField && d.kind != Kind::SecureField)
            return false;
        if (d.as<TextFieldProps>().placeholder != *placeholder)
            return false;
    }
    // A node without a test id gives nullopt, which differs from every string, so it cannot match.
    if (testId && inspect::testId(inst) != *testId)
        return false;
    if (label) {
        // Keeps a label from matching twice: for a button holding the text "Save", the button
        // matches and the text inside it does not.
        if (inspect::accessibilityHidden(inst))
            return false;
        if (inspect::accessibilityLabel(inst) != *label)
            return false;
    }
    return true;
}

// The order is fixed, whatever order the conditions were set in, for example: text "Save", test id
// "ok".
std::string Query::describe() const {
    std::string s;
    auto add = [&](const char* what, const std::string& v) {
        if (!s.empty())
            s += ", ";
        s += what;
        s += " \"" + v + "\"";
    };
    if (kind)
        add("kind", kindName(*kind));
    if (text)
        add("text", *text);
    if (textContains)
        add("text containing", *textContains);
    if (label)
        add("label", *label);
    if (symbol)
        add("symbol", *symbol);
    if (testId)
        add("test id", *testId);
    if (placeholder)
        add("placeholder", *placeholder);
    return s.empty() ? "anything" : s;
}

namespace by {
Query text(std::string s) {
    return Query{}.withText(std::move(s));
}
Query textContaining(std::string s) {
    Query q;
    q.textContains = std::move(s);
    return q;
}
Query kind(Kind k) {
    return Query{}.withKind(k);
}
Query label(std::string s) {
    return Query{}.withLabel(std::move(s));
}
Query symbol(std::string s) {
    Query q;
    q.symbol = std::move(s);
    return q;
}
Query testId(std::string s) {
    return Query{}.withTestId(std::move(s));
}
Query placeholder(std::string s) {
    Query q;
    q.placeholder = std::move(s);
    return q;
}
// The label is joined from the button's content, so one holding the texts "Save" and "Now" is
// found by "Save, Now" unless it has a label of its own.
Query button(std::string s) {
    return Query{}.withKind(Kind::Button).withLabel(std::move(s));
}
} // namespace by

} // namespace tandro::ui::test
