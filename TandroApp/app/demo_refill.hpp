#pragma once

#include <boost/describe/members.hpp>
#include <boost/mp11/algorithm.hpp>

#include <map>
#include <string>
#include <vector>

// A refill of the demo: what it makes now, keeping what the person changed since its last making.

namespace tandro::demo {

/// `anew` with each member the person changed (where `held` differs from `made`, the demo's last making of
/// it) as `held` has it: what is dated moves, what the person did stays.
template <class T> T keptChanges(T anew, const T& held, const T& made) {
    using Members =
        boost::describe::describe_members<T, boost::describe::mod_public | boost::describe::mod_inherited>;
    boost::mp11::mp_for_each<Members>([&](auto member) {
        if (!(held.*member.pointer == made.*member.pointer))
            anew.*member.pointer = held.*member.pointer;
    });
    return anew;
}

/// A list filled again by the demo, items matched by `keyOf`: the ones the person added (not in `made`)
/// first, as `held` has them; then `anew`'s, each with the person's changes kept. One the person took away
/// stays away; one the demo no longer makes goes.
template <class T, class KeyOf>
std::vector<T> refilled(const std::vector<T>& held, const std::vector<T>& made, const std::vector<T>& anew,
                        KeyOf keyOf) {
    const auto byKey = [&](const std::vector<T>& list) {
        std::map<std::string, const T*> out;
        for (const auto& item : list)
            out.emplace(keyOf(item), &item);
        return out;
    };
    const auto heldKeys = byKey(held), madeKeys = byKey(made);
    std::vector<T> out;
    for (const auto& item : held)
        if (!madeKeys.contains(keyOf(item)))
            out.push_back(item);
    for (const auto& item : anew) {
        const auto before = madeKeys.find(keyOf(item));
        const auto now = heldKeys.find(keyOf(item));
        if (before == madeKeys.end()) {
            if (now == heldKeys.end())
                out.push_back(item);
        } else if (now != heldKeys.end()) {
            out.push_back(keptChanges(item, *now->second, *before->second));
        }
    }
    return out;
}

/// As above, items matched by their `id`.
template <class T>
std::vector<T> refilled(const std::vector<T>& held, const std::vector<T>& made, const std::vector<T>& anew) {
    return refilled(held, made, anew, [](const T& item) { return item.id; });
}

} // namespace tandro::demo
