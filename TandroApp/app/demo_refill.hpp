#pragma once

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <map>
#include <set>
#include <string>
#include <vector>

// A refill of the demo: what it makes now, with what the person changed since it began.

namespace tandro::demo {

/// The person's own edits of the items the demo makes, by id: the members each edit touched, with the values
/// it set. Each new making of an item takes them, and nothing else is kept from the item as it was.
template <class T> class Edits {
public:
    /// Records an edit the person made of item `id`: each member where `after` differs from `before`, at
    /// its value in `after`. A later edit of the same member takes its place.
    void record(const std::string& id, const T& before, const T& after) {
        bool touched = false;
        auto& edit = edits_[id];
        boost::mp11::mp_for_each<Members>([&](auto member) {
            if (!(before.*member.pointer == after.*member.pointer)) {
                edit.values.*member.pointer = after.*member.pointer;
                edit.members.insert(member.name);
                touched = true;
            }
        });
        if (!touched && edit.members.empty())
            edits_.erase(id);
    }
    /// Whether the person edited item `id`.
    [[nodiscard]] bool edited(const std::string& id) const { return edits_.contains(id); }
    /// `anew`, a new making of item `id`, with the person's edits of it.
    [[nodiscard]] T applied(const std::string& id, T anew) const {
        const auto found = edits_.find(id);
        if (found == edits_.end())
            return anew;
        boost::mp11::mp_for_each<Members>([&](auto member) {
            if (found->second.members.contains(member.name))
                anew.*member.pointer = found->second.values.*member.pointer;
        });
        return anew;
    }
    void clear() { edits_.clear(); }

private:
    using Members =
        boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    struct Edit {
        T values{};
        std::set<std::string> members;
    };
    std::map<std::string, Edit> edits_;
};

/// A list filled again by the demo, items matched by `keyOf`: the ones the person added (not in `made`, the
/// demo's last making) first, as `held` has them; then `anew`'s, each with the person's `edits` of it. One
/// the person took away stays away; one the demo no longer makes goes, unless the person edited it.
template <class T, class KeyOf>
std::vector<T> refilled(const std::vector<T>& held, const std::vector<T>& made, const std::vector<T>& anew,
                        const Edits<T>& edits, KeyOf keyOf) {
    const auto keys = [&](const std::vector<T>& list) {
        std::set<std::string> out;
        for (const auto& item : list)
            out.insert(keyOf(item));
        return out;
    };
    const auto heldKeys = keys(held), madeKeys = keys(made), anewKeys = keys(anew);
    std::vector<T> out;
    for (const auto& item : held)
        if (!madeKeys.contains(keyOf(item)))
            out.push_back(item);
    for (const auto& item : anew) {
        const std::string key = keyOf(item);
        if (!madeKeys.contains(key)) {
            if (!heldKeys.contains(key))
                out.push_back(item);
        } else if (heldKeys.contains(key)) {
            out.push_back(edits.applied(key, item));
        }
    }
    for (const auto& item : held)
        if (const std::string key = keyOf(item);
            madeKeys.contains(key) && !anewKeys.contains(key) && edits.edited(key))
            out.push_back(item);
    return out;
}

/// As above, items matched by their `id`.
template <class T>
std::vector<T> refilled(const std::vector<T>& held, const std::vector<T>& made, const std::vector<T>& anew,
                        const Edits<T>& edits = {}) {
    return refilled(held, made, anew, edits, [](const T& item) { return item.id; });
}

} // namespace tandro::demo
