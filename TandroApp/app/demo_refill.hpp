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

/// A list filled again by the demo, items matched by `id`: the ones the person added (not in `made`) first,
/// as `held` has them; then `anew`'s, each with the person's changes kept. One the person took away stays
/// away; one the demo no longer makes goes.
template <class T>
std::vector<T> refilled(const std::vector<T>& held, const std::vector<T>& made, const std::vector<T>& anew) {
    const auto byId = [](const std::vector<T>& list) {
        std::map<std::string, const T*> out;
        for (const auto& item : list)
            out.emplace(item.id, &item);
        return out;
    };
    const auto heldIds = byId(held), madeIds = byId(made);
    std::vector<T> out;
    for (const auto& item : held)
        if (!madeIds.contains(item.id))
            out.push_back(item);
    for (const auto& item : anew) {
        const auto before = madeIds.find(item.id);
        const auto now = heldIds.find(item.id);
        if (before == madeIds.end()) {
            if (now == heldIds.end())
                out.push_back(item);
        } else if (now != heldIds.end()) {
            out.push_back(keptChanges(item, *now->second, *before->second));
        }
    }
    return out;
}

} // namespace tandro::demo
