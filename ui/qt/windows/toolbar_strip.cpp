/*
 * Walks an instance tree for toolbar modifiers and shows the items they declare in a bar of three
 * groups. The same recursive walk serves both ways of collecting, but only `collectChanged` hands
 * it the map that lets it pass over subtrees. Its result goes to `sync`, which sorts the items by
 * placement, and `place` then brings each group's child list and layout up to date.
 */
#include "ui/qt/windows/toolbar_strip.hpp"

#include <QPainter>

#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

namespace {

using Items = std::vector<std::pair<Instance*, ToolbarPlacement>>;
using Quiet = std::unordered_map<const Instance*, std::pair<Kept<const Instance>, std::uint64_t>>;

// `quiet`: the subtrees found without items, passed over while unchanged, and kept up to date.
void gather(Instance& inst, Items& out, Quiet* quiet) {
    // Returning here skips the whole subtree, so it relies on the change stamp moving when
    // anything below changes. The address is only the key: the kept instance has to match too.
    if (quiet) {
        const auto it = quiet->find(&inst);
        if (it != quiet->end() && it->second.first.is(inst) && it->second.second == inst.changeStamp())
            return;
    }
    const size_t before = out.size();
    const auto children = inst.childrenInOrder();
    std::vector<Instance*> attached;
    bool pages = false;
    // Under a navigation stack with pages pushed, only the top page shows.
    Instance* topPage = nullptr;
    for (const auto& c : children) {
        if (c.place == Place::attachment)
            attached.push_back(c.instance);
        if (c.place == Place::page) {
            pages = true;
            topPage = c.instance;
        }
    }
    // Attachments are matched to modifiers by position: each background or overlay takes one, each
    // toolbar item one. With a background and then a toolbar of two items, the items are
    // attachments 1 and 2. This count must follow the order in which attachments are made; an item
    // beyond the last attachment is left out.
    size_t next = 0;
    for (const auto& m : inst.data().modifiers) {
        if (std::holds_alternative<mod::Background>(m) || std::holds_alternative<mod::Overlay>(m)) {
            ++next;
        } else if (const auto* t = std::get_if<mod::Toolbar>(&m)) {
            for (const auto& item : t->items) {
                if (next < attached.size())
                    out.emplace_back(attached[next], item.placement);
                ++next;
            }
        }
    }
    for (const auto& c : children) {
        if (c.place == Place::attachment)
            continue;
        if (pages && (c.place == Place::child || (c.place == Place::page && c.instance != topPage)))
            continue;
        gather(*c.instance, out, quiet);
    }
    if (quiet) {
        // Only subtrees that added nothing are remembered. One with an item is walked each time,
        // as are its ancestors, because the item must be put out again.
        if (out.size() == before)
            (*quiet)[&inst] = std::pair(Kept<const Instance>(inst), inst.changeStamp());
        else
            quiet->erase(&inst);
    }
}

void place(ChildList& list, QWidget* host, const std::vector<Instance*>& items) {
    Inherit in;
    in.axis = Axis::horizontal;
    auto* box = static_cast<QHBoxLayout*>(host->layout());
    if (list.sync(items, in)) {
        // Deleting a layout item leaves its widget alone, so the views survive being put back in
        // their new order.
        while (QLayoutItem* i = box->takeAt(0))
            delete i;
        for (NodeView* v : list.views())
            box->addWidget(v, 0, Qt::AlignVCenter);
    }
    host->setVisible(!items.empty());
}

QWidget* group(QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* box = new QHBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(8);
    return w;
}

} // namespace

ToolbarStrip::ToolbarStrip(RenderContext& ctx, bool atBottom, QWidget* parent)
    : QWidget(parent), ctx_(ctx), atBottom_(atBottom), box_(new QHBoxLayout(this)), leading_(group(this)),
      middle_(group(this)), trailing_(group(this)), leadingItems_(ctx, leading_), middleItems_(ctx, middle_),
      trailingItems_(ctx, trailing_) {
    box_->setContentsMargins(12, 8, 12, 8);
    box_->addWidget(leading_);
    // The equal stretches centre the middle group between its neighbours, not in the bar: with 100
    // pixels leading and 40 trailing it sits 30 right of centre.
    box_->addStretch(1);
    box_->addWidget(middle_);
    box_->addStretch(1);
    box_->addWidget(trailing_);
    hide();
}

std::vector<std::pair<Instance*, ToolbarPlacement>> ToolbarStrip::collect(Instance& root) {
    Items out;
    gather(root, out, nullptr);
    return out;
}

std::vector<std::pair<Instance*, ToolbarPlacement>> ToolbarStrip::collectChanged(Instance& root) {
    Items out;
    gather(root, out, &quiet_);
    // The entries of instances gone from the tree go once they are as many as the rest.
    if (quiet_.size() > 2 * quietKept_ + 64) {
        const Tree& tree = root.tree();
        std::erase_if(quiet_, [&](const auto& e) { return !e.second.first.in(tree); });
        // The limit grows with what survives: the first sweep comes at 65 entries, and if 40 stay,
        // the next at 145.
        quietKept_ = quiet_.size();
    }
    return out;
}

void ToolbarStrip::sync(const std::vector<std::pair<Instance*, ToolbarPlacement>>& items) {
    std::vector<Instance*> leading, middle, cancel, trailing;
    for (const auto& [inst, placement] : items) {
        std::vector<Instance*> parts;
        collectLayoutChildren(inst, parts);
        auto& to = placement == ToolbarPlacement::navigation           ? leading
                   : placement == ToolbarPlacement::status             ? middle
                   : placement == ToolbarPlacement::cancellationAction ? cancel
                                                                       : trailing;
        to.insert(to.end(), parts.begin(), parts.end());
    }
    // Placements without a group of their own end up here, after the cancellations.
    cancel.insert(cancel.end(), trailing.begin(), trailing.end());
    place(leadingItems_, leading_, leading);
    place(middleItems_, middle_, middle);
    place(trailingItems_, trailing_, cancel);
    setVisible(!items.empty());
    update();
}

void ToolbarStrip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), ctx_.colors.color(Color(role::background)));
    // The separator runs along the top row of a bottom bar, else along the last row, 39 at a
    // height of 40.
    const int y = atBottom_ ? 0 : height() - 1;
    p.fillRect(QRect(0, y, width(), 1), ctx_.colors.color(Color(role::separator)));
}

} // namespace tandro::ui::qt
