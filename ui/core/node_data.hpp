/*
 * Defines the record behind a node handle, and the lookups by type or slot that need its full
 * definition. They return references and pointers into the record, not copies, so a result must
 * not outlive the record or a change to the vector it points into.
 */
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ui/core/modifiers.hpp"
#include "ui/core/node.hpp"
#include "ui/core/props.hpp"

namespace tandro::ui {

struct NodeData {
    // What matching children reads first, together.
    Kind kind = Kind::Empty;
    std::optional<std::string> key{};
    std::vector<Node> children{};
    std::vector<Modifier> modifiers{};
    std::vector<SlotNode> slots{};
    Props props{};

    // `P` must be the type now held, or `std::get` throws. `as<GridProps>()` fetches
    // `Boxed<GridProps>` and dereferences it; `as<TextProps>()` reads the variant directly.
    template <class P> [[nodiscard]] const P& as() const {
        if constexpr (boxedProps<P>)
            return *std::get<Boxed<P>>(props);
        else
            return std::get<P>(props);
    }
    template <class P> [[nodiscard]] P& as() {
        if constexpr (boxedProps<P>)
            return *std::get<Boxed<P>>(props);
        else
            return std::get<P>(props);
    }
    // The first entry for a slot wins; null means the slot is not filled.
    [[nodiscard]] const Node* slot(Slot s) const {
        for (const auto& sn : slots)
            if (sn.slot == s)
                return &sn.node;
        return nullptr;
    }
};

// Stops at the first match in list order, so later modifiers of the same type need `modifiers()`.
template <class M> const M* Node::modifier() const {
    for (const auto& m : d_->modifiers)
        if (const auto* p = std::get_if<M>(&m))
            return p;
    return nullptr;
}

// Keeps list order and repeats; empty when none match.
template <class M> std::vector<const M*> Node::modifiers() const {
    std::vector<const M*> out{};
    for (const auto& m : d_->modifiers)
        if (const auto* p = std::get_if<M>(&m))
            out.push_back(p);
    return out;
}

// Makes a node of a kind with its props, children and slots.
Node makeNode(Kind kind, Props props = NoProps{}, std::vector<Node> children = {},
              std::vector<SlotNode> slots = {});

} // namespace tandro::ui
