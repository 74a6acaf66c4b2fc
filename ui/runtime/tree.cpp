/*
 * Turns node descriptions into mounted instances and keeps the two in step. `reconcile` is the
 * centre: it works out the environment, builds the node's content, matches it to the old children
 * by key and kind, then sees to presentations, navigation, tasks and change values, recursing into
 * the children. State changes queue scopes through `markDirty`, callbacks queue through `defer`,
 * and `flush` works through both queues until they are empty. Environments and node data are
 * compared by address to skip unchanged subtrees, so a changed one must come as a new object.
 */
#include "ui/runtime/tree.hpp"

#include "base/async/owning_task.hpp"
#include "ui/runtime/kept.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace tandro::ui {

namespace {

constexpr size_t noIndex = static_cast<size_t>(-1);

template <class... F> struct overloaded : F... { using F::operator()...; };
template <class... F> overloaded(F...) -> overloaded<F...>;

bool sameIdentity(const Node& a, const Node& b) {
    if (a.data().kind != b.data().kind)
        return false;
    if (a.data().kind == Kind::Component)
        return a.data().as<ComponentProps>().type == b.data().as<ComponentProps>().type;
    return true;
}

bool scoped(Kind k) {
    // Instances of these kinds get a `Scope` in `reconcile`, which is what `flush` needs to
    // rebuild them without their parent. For the other kinds, unless they hold a builder, the
    // scope stays null and `markDirty` ignores them.
    switch (k) {
    case Kind::Component:
    case Kind::Timeline:
    case Kind::Placed:
    case Kind::FirstFitting:
    case Kind::NavigationStack:
        return true;
    default:
        return false;
    }
}

// Applies an inherited modifier to the environment of the subtree; returns false for the others.
bool inherit(Environment* env, const Modifier& m) {
    // With a null `env` nothing is written and only the answer counts, which is how callers ask
    // whether a modifier inherits before they copy an environment.
    return std::visit(overloaded{
                          [&](const mod::SetFont& f) {
                              if (env)
                                  env->font = f.font.over(env->font);
                              return true;
                          },
                          [&](const mod::Foreground& f) {
                              if (env)
                                  env->foreground = f.paint;
                              return true;
                          },
                          [&](const mod::Tint& t) {
                              if (env)
                                  env->tint = t.color;
                              return true;
                          },
                          [&](const mod::Disabled& d) {
                              // `Disabled` with `on` false counts as no inheriting modifier at
                              // all: it cannot enable a subtree that an outer modifier disabled,
                              // and it takes up no entry in `envSteps_`.
                              if (!d.on)
                                  return false;
                              if (env)
                                  env->enabled = false;
                              return true;
                          },
                          [&](const mod::SetButtonStyle& s) {
                              if (env)
                                  env->buttonStyle = s.style;
                              return true;
                          },
                          [&](const mod::SetTextFieldStyle& s) {
                              if (env)
                                  env->textFieldStyle = s.style;
                              return true;
                          },
                          [&](const mod::SetLabelStyle& s) {
                              if (env)
                                  env->labelStyle = s.style;
                              return true;
                          },
                          [&](const mod::SetToggleStyle& s) {
                              if (env)
                                  env->toggleStyle = s.style;
                              return true;
                          },
                          [&](const mod::SetControlSize& s) {
                              if (env)
                                  env->controlSize = s.size;
                              return true;
                          },
                          [&](const mod::LineLimit& l) {
                              if (env)
                                  env->lineLimit = l.lines;
                              return true;
                          },
                          [&](const mod::MultilineAlignment& a) {
                              if (env)
                                  env->multilineAlignment = a.alignment;
                              return true;
                          },
                          [&](const mod::TextSelection& t) {
                              if (env)
                                  env->textSelection = t.enabled;
                              return true;
                          },
                          [&](const mod::SetTextCase& t) {
                              if (env)
                                  env->textCase = t.value;
                              return true;
                          },
                          [&](const mod::SetEnvironment& e) {
                              if (env && e.change)
                                  e.change(*env);
                              return true;
                          },
                          [](const auto&) { return false; },
                      },
                      m);
}

// Whether two inheriting modifiers set the same values (a changed environment function never counts as the
// same).
bool sameInherited(const Modifier& a, const Modifier& b) {
    if (a.index() != b.index())
        return false;
    return std::visit(
        overloaded{
            [&](const mod::SetFont& f) { return f.font == std::get<mod::SetFont>(b).font; },
            [&](const mod::Foreground& f) { return f.paint == std::get<mod::Foreground>(b).paint; },
            [&](const mod::Tint& t) { return t.color == std::get<mod::Tint>(b).color; },
            [&](const mod::Disabled& d) { return d.on == std::get<mod::Disabled>(b).on; },
            [&](const mod::SetButtonStyle& s) { return s.style == std::get<mod::SetButtonStyle>(b).style; },
            [&](const mod::SetTextFieldStyle& s) {
                return s.style == std::get<mod::SetTextFieldStyle>(b).style;
            },
            [&](const mod::SetLabelStyle& s) { return s.style == std::get<mod::SetLabelStyle>(b).style; },
            [&](const mod::SetToggleStyle& s) { return s.style == std::get<mod::SetToggleStyle>(b).style; },
            [&](const mod::SetControlSize& s) { return s.size == std::get<mod::SetControlSize>(b).size; },
            [&](const mod::LineLimit& l) { return l.lines == std::get<mod::LineLimit>(b).lines; },
            [&](const mod::MultilineAlignment& m) {
                return m.alignment == std::get<mod::MultilineAlignment>(b).alignment;
            },
            [&](const mod::TextSelection& t) { return t.enabled == std::get<mod::TextSelection>(b).enabled; },
            [&](const mod::SetTextCase& t) { return t.value == std::get<mod::SetTextCase>(b).value; },
            [](const auto&) { return false; },
        },
        a);
}

// Whether a node's inheriting modifiers are those of the previous build, in the same order.
bool sameInheritedModifiers(const NodeData& was, const NodeData& now) {
    if (&was == &now)
        return true;
    size_t i = 0, j = 0;
    for (;;) {
        while (i < was.modifiers.size() && !inherit(nullptr, was.modifiers[i]))
            ++i;
        while (j < now.modifiers.size() && !inherit(nullptr, now.modifiers[j]))
            ++j;
        // One list has run out, so they agree only if both did. With [font, tint] before and
        // [font] now, the second pass stops at the tint on one side and at the end on the other,
        // giving false.
        if (i == was.modifiers.size() || j == now.modifiers.size())
            return i == was.modifiers.size() && j == now.modifiers.size();
        if (!sameInherited(was.modifiers[i], now.modifiers[j]))
            return false;
        ++i;
        ++j;
    }
}

// Whether a component's view is the one of the previous build (a type that cannot be compared never is).
bool sameView(const Node& was, const Node& now) {
    if (was.data().kind != Kind::Component || now.data().kind != Kind::Component)
        return false;
    const auto& a = was.data().as<ComponentProps>();
    const auto& b = now.data().as<ComponentProps>();
    if (a.view == b.view)
        return true;
    return a.type == b.type && b.equal && b.equal(a.view.get(), b.view.get());
}

// A lazy stack straight in a scroll view (through components and groups) builds only the rows near the
// visible ones.
bool buildsRowsInView(const Instance& inst) {
    if (inst.kind() != Kind::LazyVStack)
        return false;
    // Only components and groups may stand between the stack and the scroll view. With a container
    // of another kind in between the answer is false, and all the rows are built at once.
    for (const Instance* up = inst.parent(); up; up = up->parent()) {
        if (up->kind() == Kind::ScrollView)
            return true;
        if (up->kind() != Kind::Component && up->kind() != Kind::Group)
            return false;
    }
    return false;
}

// The first `limit` rows of a lazy stack's children, the rows of a group (a `ForEach`) counted one by one;
// `more` tells whether any were left out. A group that fits is passed on as it is, so that the rows of an
// unchanged list are matched without a search.
std::vector<Node> firstRows(const std::vector<Node>& children, size_t limit, bool& more) {
    std::vector<Node> out;
    out.reserve(children.size());
    size_t rows = 0;
    more = false;
    for (const Node& c : children) {
        const NodeData& d = c.data();
        if (rows >= limit) {
            more = true;
            break;
        }
        // `rows` is below `limit` here, so the subtraction cannot wrap, even for the largest
        // `size_t` that `showAllRows` sets. With a limit of 10, a group of 6 and a text use 7
        // rows, so a group of 8 after them is cut to its first 3.
        if (d.kind == Kind::Group && d.children.size() > limit - rows) {
            const auto end = d.children.begin() + static_cast<std::ptrdiff_t>(limit - rows);
            Node part = makeNode(Kind::Group, NoProps{}, std::vector<Node>(d.children.begin(), end));
            part.mutableData().key = d.key;
            part.mutableData().modifiers = d.modifiers;
            out.push_back(std::move(part));
            more = true;
            break;
        }
        rows += d.kind == Kind::Group ? d.children.size() : 1;
        out.push_back(c);
    }
    return out;
}

bool dismissDisabledIn(const Instance& inst) {
    for (const auto* m : inst.node().modifiers<mod::InteractiveDismissDisabled>())
        if (m->disabled)
            return true;
    for (const auto& c : inst.childrenInOrder())
        if (dismissDisabledIn(*c.instance))
            return true;
    return false;
}

} // namespace

bool Layer::interactiveDismissDisabled() const {
    return root && dismissDisabledIn(*root);
}

Tree::Tree(Environment env) : env_(std::make_shared<const Environment>(std::move(env))) {}

Tree::~Tree() {
    // Each instance erases itself from `live_` in its destructor, so they must go while the tree's
    // members still exist. Nothing is unmounted here, so no disappear action is queued.
    layers_.clear();
    root_.reset();
}

void Tree::mount(Node root) {
    unmount();
    root_ = create(nullptr, nullptr);
    reconcile(*root_, makeNode(Kind::Group, NoProps{}, {std::move(root)}), env_);
}

void Tree::unmount() {
    if (!root_)
        return;
    unmount(*root_);
    layers_.clear();
    root_.reset();
}

void Tree::changeEnvironment(const std::function<void(Environment&)>& change) {
    // A fresh copy, not a write to the shared one: `unchanged` compares environments by address,
    // and only a new address sends the reconcile down through nodes that are otherwise the same.
    auto env = std::make_shared<Environment>(*env_);
    change(*env);
    env_ = env;
    if (root_)
        reconcile(*root_, root_->node_, env_);
}

std::unique_ptr<Instance> Tree::create(Instance* parent, Layer* layer) {
    auto inst = std::make_unique<Instance>(*this, parent, layer);
    // A row made under a parent out of view starts out of view too: its appear actions and tasks
    // wait for `scrollIn`.
    inst->offscreen_ = parent && parent->offscreen_;
    return inst;
}

Node Tree::evaluate(Instance& inst, const std::function<Node()>& build) {
    auto& scope = *inst.scope_;
    // Cleared before the build, so that state written while it runs marks the scope dirty again
    // instead of being lost. It also tells `flush` that a scope queued earlier has been served by
    // its parent's rebuild.
    scope.dirty = false;
    ++evaluations_;
    if (!scope.tracker) {
        // A write to a model property the build read rebuilds it (the notification is already coalesced
        // to one per turn).
        scope.tracker = std::make_unique<rt::Tracker>([weak = std::weak_ptr<Scope>(inst.scope_)] {
            if (auto s = weak.lock())
                s->tree->markDirty(s);
        });
    }
    detail::ListCachesInUse lists(inst.lists_);
    return scope.tracker->track(build);
}

bool Tree::unchanged(const Instance& inst, const Node& node,
                     const std::shared_ptr<const Environment>& inherited) const {
    // A dirty scope has to be built even when the node is the very same object, because `rebuild`
    // passes the instance's own node.
    if (!inst.mounted_ || inherited != inst.inherited_ || (inst.scope_ && inst.scope_->dirty))
        return false;
    // Last build's own node (a row its list kept): its subtree is as it was; what changed inside it is
    // rebuilt on its own.
    if (&node.data() == &inst.node_.data())
        return true;
    const NodeData& now = node.data();
    const NodeData& was = inst.node_.data();
    if (!now.modifiers.empty() || !was.modifiers.empty())
        return false;
    // A component whose view equals last build's (the rows of a list of comparable views that did not
    // change).
    if (now.kind == Kind::Component)
        return sameView(inst.node_, node);
    // A plain text as it was (the unchanged texts of a row built again): nothing of it to do.
    return now.kind == Kind::Text && was.kind == Kind::Text && now.key == was.key && now.children.empty() &&
           now.slots.empty() && was.slots.empty() && now.as<TextProps>().runs == was.as<TextProps>().runs;
}

void Tree::reconcile(Instance& inst, const Node& node, const std::shared_ptr<const Environment>& inherited) {
    if (unchanged(inst, node, inherited)) {
        if (&node.data() != &inst.node_.data())
            inst.node_ = node;
        return;
    }
    const bool first = !inst.mounted_;
    touch(inst);
    // `node` and `inherited` may be the instance's own (a rebuild in place): then they are copied, else the
    // previous node is moved out.
    const Node previous = &node == &inst.node_ ? inst.node_ : std::move(inst.node_);
    const std::shared_ptr<const Environment> previousEnv = inst.env_;
    // The same inherited environment and modifiers give the same environments as last time: share them.
    const bool reuseEnv =
        !first && inherited == inst.inherited_ && sameInheritedModifiers(previous.data(), node.data());
    inst.node_ = node;
    if (inst.inherited_ != inherited)
        inst.inherited_ = inherited;

    // Appear actions are queued, not called, so they run from `flush` and cannot change state in
    // the middle of this build. Parents queue theirs before their children.
    if (first) {
        inst.mounted_ = true;
        if (!inst.offscreen_)
            for (const auto* a : node.modifiers<mod::OnAppear>())
                if (a->action)
                    defer(a->action);
    }
    Outside outside = applyModifiers(inst, inherited, reuseEnv);
    // The scope must exist before `build`, as `evaluate` follows it unchecked. Roots of pages and
    // presentations are plain groups, so it is their builder, not their kind, that earns them one.
    if ((scoped(node.data().kind) || inst.builder_) && !inst.scope_) {
        inst.scope_ = std::make_shared<Scope>();
        inst.scope_->owner = &inst;
        inst.scope_->tree = this;
    }
    // The body is skipped when neither the view nor the environment has changed and nothing marked
    // the scope dirty. Only the children are spared: slots, attachments, presentations and tasks
    // below are still brought up to date from the new node.
    const bool keep = !first && inst.builder_ == nullptr && node.data().kind == Kind::Component &&
                      !inst.scope_->dirty && inst.env_ == previousEnv && sameView(previous, node);
    reconcileParts(inst, keep ? std::nullopt : std::optional(build(inst, first)), outside);
    // `presents` points into the modifiers of `inst.node_`, which must therefore stay in place
    // from `applyModifiers` to here.
    present(inst, outside.presents);
    navigate(inst);
    lifecycle(inst, first);
}

void Tree::navigate(Instance& inst) {
    const auto* destination = inst.node_.modifier<mod::NavigationDestination>();
    if (!destination && !inst.ownsPage_)
        return;
    // The nearest stack above takes the page; without one the destination has no effect. The
    // search climbs parents only, so the content of a sheet, whose root has no parent, does not
    // reach a stack outside it.
    Instance* stack = inst.parent_;
    while (stack && stack->kind() != Kind::NavigationStack)
        stack = stack->parent_;
    if (!stack)
        return;
    const bool shown = stack->hasPageOf(inst);
    if (destination && destination->presented && !shown) {
        stack->push(inst, destination->content, destination->dismiss);
        inst.ownsPage_ = true;
    } else if ((!destination || !destination->presented) && shown) {
        stack->popPageOf(inst);
        inst.ownsPage_ = false;
    }
}

Tree::Outside Tree::applyModifiers(Instance& inst, const std::shared_ptr<const Environment>& inherited,
                                   bool reuseEnv) {
    // The environment from the outermost modifier inwards; attached content sees only the modifiers outside
    // it. A run of inheriting modifiers changes one copy (copied on its first write; a copy that attached
    // content has seen is not written again), and an unchanged node shares last build's copies.
    Outside out;
    std::shared_ptr<const Environment> env = inherited;
    std::shared_ptr<Environment> writable;
    std::vector<std::shared_ptr<const Environment>> steps;
    size_t step = 0;
    const auto& modifiers = inst.node_.data().modifiers;
    for (size_t i = modifiers.size(); i-- > 0;) {
        const Modifier& m = modifiers[i];
        if (const auto* b = std::get_if<mod::Background>(&m)) {
            out.nodes.push_back(b->content);
            out.envs.push_back(env);
            writable.reset();
        } else if (const auto* o = std::get_if<mod::Overlay>(&m)) {
            out.nodes.push_back(o->content);
            out.envs.push_back(env);
            writable.reset();
        } else if (const auto* t = std::get_if<mod::Toolbar>(&m)) {
            // Backwards, because the whole list is reversed once more below: items 1, 2 are
            // recorded as 2, 1 and come out as 1, 2.
            for (auto it = t->items.rbegin(); it != t->items.rend(); ++it) {
                out.nodes.push_back(it->content);
                out.envs.push_back(env);
            }
            writable.reset();
        } else if (const auto* p = std::get_if<mod::Present>(&m)) {
            out.presents.emplace_back(p, env);
            writable.reset();
        } else if (inherit(nullptr, m)) {
            if (reuseEnv && step < inst.envSteps_.size()) {
                env = inst.envSteps_[step];
            } else {
                if (!writable)
                    writable = std::make_shared<Environment>(*env);
                inherit(writable.get(), m);
                env = writable;
            }
            steps.push_back(env);
            ++step;
        }
    }
    inst.envSteps_ = std::move(steps);
    // Back to the modifiers' stored order, nodes and environments alike: `reconcileList` pairs the
    // two by index, and `present` uses the position as a presentation's ordinal.
    std::reverse(out.nodes.begin(), out.nodes.end());
    std::reverse(out.envs.begin(), out.envs.end());
    std::reverse(out.presents.begin(), out.presents.end());
    inst.env_ = env;
    return out;
}

Tree::Built Tree::build(Instance& inst, bool first) {
    Built out;
    const NodeData& d = inst.node_.data();
    if (inst.builder_) {
        out.own.push_back(evaluate(inst, inst.builder_));
        return out;
    }
    switch (d.kind) {
    case Kind::Component: {
        const auto& cp = d.as<ComponentProps>();
        out.own.push_back(evaluate(inst, [&] {
            Context c(inst);
            return cp.body(cp.view.get(), c);
        }));
        break;
    }
    case Kind::Timeline: {
        const auto& tp = d.as<TimelineProps>();
        // The wall time is what the content is built for; the start on the runtime's clock is the
        // base the ticks are counted from. Later builds reuse `tick_`, so a rebuild for another
        // reason keeps the same time until the next tick.
        if (first) {
            inst.tick_ = inst.env_->currentTime();
            inst.tickStart_ = rt::clock().now();
            scheduleTick(inst);
        }
        out.own.push_back(evaluate(inst, [&] { return tp.content ? tp.content(inst.tick_) : Node(); }));
        break;
    }
    case Kind::Placed: {
        const auto& pp = d.as<PlacedProps>();
        std::vector<Placement> placed;
        evaluate(inst, [&] {
            if (pp.layout)
                placed = pp.layout(inst.offeredSize());
            return Node();
        });
        for (auto& p : placed) {
            out.own.push_back(std::move(p.node));
            out.frames.push_back(p.frame);
        }
        break;
    }
    case Kind::FirstFitting: {
        // This branch does not go through `evaluate`, so it clears the flag itself; left set, it
        // would make `markDirty` ignore the next change of choice.
        inst.scope_->dirty = false;
        if (!d.children.empty()) {
            // A choice past the end falls back to the last child: choice 5 of 3 children shows
            // index 2. The key made from the index gives each choice its own instance, so state
            // does not pass between two alternatives of the same kind.
            const size_t c = std::min(inst.fittingChoice_, d.children.size() - 1);
            Node n = d.children[c];
            if (!n.data().key)
                n.id("fit-" + std::to_string(c));
            out.own.push_back(std::move(n));
        }
        break;
    }
    default:
        if (inst.scope_)
            inst.scope_->dirty = false;
        out.children = &d.children; // the node's own children are not copied
        break;
    }
    return out;
}

void Tree::reconcileParts(Instance& inst, const std::optional<Built>& built, const Outside& outside) {
    const NodeData& d = inst.node_.data();
    const std::shared_ptr<const Environment> env = inst.env_;
    if (!d.slots.empty() || !inst.slots_.empty()) {
        std::vector<Node> slotNodes;
        for (const auto& s : d.slots)
            slotNodes.push_back(s.node);
        reconcileList(inst, inst.slots_, slotNodes, {&env, 1});
    }
    // Without a build the children stay as they are (a component that has nothing to do).
    if (built && built->children && buildsRowsInView(inst)) {
        // Zero means never built. With 800 points offered, `rowsPerScreen` is 40, so the first
        // build makes up to 80 rows and each `showMoreRows` allows 40 more. The limit stays on the
        // instance, so a rebuild keeps the rows already reached.
        if (inst.rowLimit_ == 0)
            inst.rowLimit_ = 2 * rowsPerScreen();
        showRows(inst);
    } else if (built) {
        reconcileList(inst, inst.children_, built->children ? *built->children : built->own, {&env, 1});
        for (size_t i = 0; i < built->frames.size() && i < inst.children_.size(); ++i)
            inst.children_[i]->extra().placedFrame = built->frames[i];
    }
    if (!outside.nodes.empty() || !inst.attached_.empty())
        reconcileList(inst, inst.attached_, outside.nodes, outside.envs);

    if (d.kind == Kind::NavigationStack || !inst.pages_.empty()) {
        while (inst.pages_.size() > inst.pageBuilders_.size()) {
            unmount(*inst.pages_.back());
            inst.pages_.pop_back();
        }
        // Both sizes are read on every pass, because a page's content may push or take off a page
        // while it is reconciled. The group passed in is empty, as the content comes from
        // `builder_`.
        for (size_t i = 0; i < inst.pageBuilders_.size(); ++i) {
            if (i >= inst.pages_.size())
                inst.pages_.push_back(create(&inst, inst.layer_));
            inst.pages_[i]->builder_ = inst.pageBuilders_[i].build;
            reconcile(*inst.pages_[i], makeNode(Kind::Group), env);
        }
    }
}

size_t Tree::rowsPerScreen() const {
    // A row of one line of text is about 20 points tall; most rows are taller.
    return std::max<size_t>(8, static_cast<size_t>(std::ceil(std::max(defaultOffered_.height, 0.0) / 20)));
}

void Tree::showRows(Instance& stack) {
    const std::shared_ptr<const Environment> env = stack.env_;
    bool more = false;
    const std::vector<Node> rows = firstRows(stack.node_.data().children, stack.rowLimit_, more);
    stack.rowsToCome_ = more;
    touch(stack);
    reconcileList(stack, stack.children_, rows, {&env, 1});
}

void Tree::showMoreRows(Instance& stack) {
    if (!stack.rowsToCome_ || !stack.mounted_)
        return;
    // The limit rises at once, but the rows are built from `flush`. By then the stack may have
    // been freed, hence `Kept`, or a rebuild may have given it all its rows already.
    stack.rowLimit_ += rowsPerScreen();
    defer([this, kept = Kept<Instance>(stack)] {
        if (Instance* at = kept.in(*this); at && at->mounted_ && at->rowsToCome_)
            showRows(*at);
    });
}

bool Tree::showAllRows(Instance* inst) {
    const auto collect = [](Instance& from, std::vector<Instance*>& stacks, const auto& self) -> void {
        if (from.rowsToCome_)
            stacks.push_back(&from);
        for (const auto& c : from.childrenInOrder())
            self(*c.instance, stacks, self);
    };
    bool any = false;
    // Rows built now may hold lazy stacks of their own: until none is left.
    for (;;) {
        std::vector<Instance*> stacks;
        if (inst) {
            collect(*inst, stacks, collect);
        } else {
            if (root_)
                collect(*root_, stacks, collect);
            for (const auto& l : layers_)
                if (l->root)
                    collect(*l->root, stacks, collect);
        }
        if (stacks.empty())
            break;
        any = true;
        for (Instance* s : stacks) {
            // At this limit `firstRows` leaves nothing out, so `showRows` clears `rowsToCome_` and
            // the stack is not collected again; that is what ends the loop.
            s->rowLimit_ = std::numeric_limits<size_t>::max();
            showRows(*s);
        }
    }
    if (any)
        needFlush();
    return any;
}

void Tree::reconcileList(Instance& parent, std::vector<std::unique_ptr<Instance>>& old,
                         const std::vector<Node>& nodes,
                         std::span<const std::shared_ptr<const Environment>> envs) {
    const auto envOf = [&](size_t j) -> const std::shared_ptr<const Environment>& {
        return envs.size() == 1 ? envs[0] : envs[j];
    };
    // Children that stand where they stood, with the same key (or both without one) and kind, match
    // without a search; from the first that does not, by key, then unkeyed ones in order.
    // Each is reconciled as it is matched, so that a long list is walked once.
    size_t matched = 0;
    for (; matched < nodes.size() && matched < old.size(); ++matched) {
        const Node& n = nodes[matched];
        Instance& was = *old[matched];
        // A long list's next instances and their nodes lie far apart in memory: ask for them while this one
        // is reconciled.
        if (matched + 2 < old.size())
            __builtin_prefetch(old[matched + 2].get());
        if (matched + 1 < old.size())
            __builtin_prefetch(&old[matched + 1]->node().data());
        if (&n.data() != &was.node().data() &&
            (n.data().key != was.node().data().key || !sameIdentity(was.node(), n)))
            break;
        reconcile(was, n, envOf(matched));
    }
    if (matched == nodes.size() && matched == old.size())
        return;
    // Keyed children that stand where they stood counted from the end (a row changed or inserted in a long
    // list) match pairwise too, as long as their keys are not among the others to match, where a search
    // could give them another partner.
    size_t tail = 0;
    // The sums keep the tail from running into the children already matched. With old a, b, c, d
    // and new a, x, b, c, d, `matched` is 1 and `tail` becomes 3, leaving only x to place.
    while (matched + tail < nodes.size() && matched + tail < old.size()) {
        const Node& n = nodes[nodes.size() - 1 - tail];
        const Instance& was = *old[old.size() - 1 - tail];
        if (!n.data().key || n.data().key != was.node().data().key || !sameIdentity(was.node(), n))
            break;
        ++tail;
    }
    if (tail > 0) {
        // The set holds views into the keys of the new nodes and of the old instances' nodes.
        // Nothing is reconciled or freed until the matching is over, so they stay valid.
        std::unordered_set<std::string_view> between;
        for (size_t j = matched; j < nodes.size() - tail; ++j)
            if (const auto& k = nodes[j].data().key)
                between.insert(*k);
        for (size_t i = matched; i < old.size() - tail; ++i)
            if (const auto& k = old[i]->node().data().key)
                between.insert(*k);
        // A pair whose key is also among the others goes back to them, with every pair before it.
        for (;;) {
            // `back` ends as one past the last pair that clashes. The keys given back may make a
            // further pair clash, hence the loop. With old p, k and new k, k, the pair at the end
            // is given up, so the first new k gets the old instance.
            size_t back = 0;
            for (size_t t = 0; t < tail; ++t)
                if (between.contains(*nodes[nodes.size() - tail + t].data().key))
                    back = t + 1;
            if (back == 0)
                break;
            for (size_t t = 0; t < back; ++t)
                between.insert(*nodes[nodes.size() - tail + t].data().key);
            tail -= back;
        }
    }
    const size_t newEnd = nodes.size() - tail;
    const size_t oldEnd = old.size() - tail;
    std::vector<std::unique_ptr<Instance>> result(nodes.size());
    for (size_t j = 0; j < matched; ++j)
        result[j] = std::move(old[j]);
    for (size_t t = 0; t < tail; ++t)
        result[newEnd + t] = std::move(old[oldEnd + t]);
    // The others by key (the first of equal keys in the old order), unkeyed ones in order.
    std::unordered_map<std::string_view, size_t> firstWith;
    std::vector<size_t> nextWith(oldEnd > matched ? oldEnd - matched : 0, noIndex);
    std::vector<size_t> unkeyed;
    // Walked backwards, so that each chain starts at the lowest index. For keys a, b, a with
    // `matched` 0, `firstWith` gives a the index 0 and `nextWith[0]` is 2, so equal keys are taken
    // in the old order.
    for (size_t i = oldEnd; i-- > matched;) {
        if (const auto& k = old[i]->node().data().key) {
            auto [it, fresh] = firstWith.try_emplace(*k, i);
            if (!fresh) {
                nextWith[i - matched] = it->second;
                it->second = i;
            }
        }
    }
    for (size_t i = matched; i < oldEnd; ++i)
        if (!old[i]->node().data().key)
            unkeyed.push_back(i);
    size_t nextUnkeyed = 0;
    for (size_t j = matched; j < newEnd; ++j) {
        const Node& n = nodes[j];
        if (const auto& k = n.data().key) {
            if (auto it = firstWith.find(*k); it != firstWith.end()) {
                for (size_t idx = it->second; idx != noIndex; idx = nextWith[idx - matched]) {
                    if (old[idx] && sameIdentity(old[idx]->node(), n)) {
                        result[j] = std::move(old[idx]);
                        break;
                    }
                }
            }
        } else if (nextUnkeyed < unkeyed.size()) {
            // Uses up one old instance whether or not it fits. If an unkeyed text and scroll view
            // become a lone scroll view, the new node is compared with the text, so it gets a new
            // instance and both old ones are unmounted.
            const size_t idx = unkeyed[nextUnkeyed++];
            if (sameIdentity(old[idx]->node(), n))
                result[j] = std::move(old[idx]);
        }
        if (!result[j])
            result[j] = create(&parent, parent.layer_);
    }
    // What was matched has been moved out, so the entries left are the ones that go. Unmounting
    // them before the new ones are reconciled puts their disappear actions ahead of the newcomers'
    // appear actions.
    for (auto& o : old)
        if (o)
            unmount(*o);
    auto removed = std::move(old);
    old = std::move(result);
    for (size_t j = matched; j < nodes.size(); ++j)
        reconcile(*old[j], nodes[j], envOf(j));
}

void Tree::present(
    Instance& inst,
    const std::vector<std::pair<const mod::Present*, std::shared_ptr<const Environment>>>& records) {
    if (records.empty() && layers_.empty())
        return;
    auto find = [&](size_t ordinal) -> Layer* {
        for (auto& l : layers_)
            if (l->owner == &inst && l->ordinal == ordinal)
                return l.get();
        return nullptr;
    };
    for (size_t j = 0; j < records.size(); ++j) {
        const mod::Present& rec = *records[j].first;
        Layer* layer = find(j);
        if (!rec.presented) {
            if (layer)
                removeLayer(layer);
            continue;
        }
        if (layer && (layer->record.key != rec.key || layer->kind != rec.kind)) {
            removeLayer(layer);
            layer = nullptr;
        }
        if (!layer) {
            auto l = std::make_unique<Layer>();
            l->kind = rec.kind;
            l->owner = &inst;
            l->ordinal = j;
            l->serial = ++layerSerial_;
            layer = l.get();
            layers_.push_back(std::move(l));
        }
        layer->record = rec;
        if (rec.content) {
            // The copy differs from the owner's environment in two ways: `dismiss` is this
            // presentation's own, and controls are enabled even when the presenting view is
            // disabled. As it is a new object each time, the content is built again whenever this
            // runs.
            auto env = std::make_shared<Environment>(*records[j].second);
            env->dismiss = rec.dismiss;
            env->enabled = true;
            if (!layer->root) {
                layer->root = create(nullptr, layer);
                // The root has no parent, so its depth is set by hand to put it after its owner in
                // the order `flush` rebuilds in. For the same reason changes inside it do not
                // reach the owner's stamp.
                layer->root->depth_ = inst.depth_ + 1;
            }
            layer->root->builder_ = rec.content;
            reconcile(*layer->root, makeNode(Kind::Group), env);
        }
    }
    // Presentations whose modifier went away with a changed description.
    for (;;) {
        // Searched afresh after each removal, since unmounting a layer's content can remove
        // further layers from the same vector.
        Layer* stale = nullptr;
        for (auto& l : layers_)
            if (l->owner == &inst && l->ordinal >= records.size())
                stale = l.get();
        if (!stale)
            break;
        removeLayer(stale);
    }
}

void Tree::removeLayer(Layer* layer) {
    auto it = std::find_if(layers_.begin(), layers_.end(), [&](const auto& l) { return l.get() == layer; });
    if (it == layers_.end())
        return;
    // Out of the list first: unmounting the content calls back into `removeLayer` for
    // presentations made inside it, and those calls erase from the same vector.
    auto owned = std::move(*it);
    layers_.erase(it);
    if (owned->root)
        unmount(*owned->root);
}

void Tree::lifecycle(Instance& inst, bool first) {
    (void)first;
    // The stored tasks and values are checked too, so that a node that has just lost its modifiers
    // still drops what they left.
    if (inst.node_.data().modifiers.empty() && inst.tasks_.empty() && inst.changeValues_.empty())
        return;
    startTasks(inst);
    size_t ci = 0;
    for (const auto* oc : inst.node_.modifiers<mod::OnChange>()) {
        // Values pair with the modifiers by position. The first sight of a value only records it.
        // When it goes from 1 to 2 the action is queued with old 1 and new 2, both captured by
        // value, as the instance may be gone when it runs.
        if (ci < inst.changeValues_.size()) {
            if (!(inst.changeValues_[ci] == oc->value)) {
                if (oc->action)
                    defer([action = oc->action, old = inst.changeValues_[ci], now = oc->value] {
                        action(old, now);
                    });
                inst.changeValues_[ci] = oc->value;
            }
        } else {
            inst.changeValues_.push_back(oc->value);
        }
        ++ci;
    }
    inst.changeValues_.resize(ci);
}

void Tree::startTasks(Instance& inst) {
    if (inst.offscreen_) {
        // Out of view no task is held. With the list empty, `scrollIn` starts each task anew, even
        // one whose key has not changed.
        inst.tasks_.clear();
        return;
    }
    auto start = [](const mod::ViewTask& t) {
        return t.make ? rt::ScopedTask(rt::mainQueue(), rt::taskOwning(t.make)) : rt::ScopedTask();
    };
    size_t ti = 0;
    for (const auto* t : inst.node_.modifiers<mod::ViewTask>()) {
        if (ti < inst.tasks_.size()) {
            if (!(inst.tasks_[ti].key == t->key)) {
                inst.tasks_[ti].key = t->key;
                inst.tasks_[ti].task = start(*t);
            }
        } else {
            inst.tasks_.push_back({t->key, start(*t)});
        }
        ++ti;
    }
    while (inst.tasks_.size() > ti)
        inst.tasks_.pop_back();
}

void Tree::unmount(Instance& inst) {
    for (auto* list : {&inst.slots_, &inst.children_, &inst.attached_, &inst.pages_})
        for (auto& c : *list)
            if (c)
                unmount(*c);
    for (;;) {
        Layer* owned = nullptr;
        for (auto& l : layers_)
            if (l->owner == &inst)
                owned = l.get();
        if (!owned)
            break;
        removeLayer(owned);
    }
    if (inst.scope_) {
        // `dirty_` may still hold the scope, and a timer callback may still reach it, after the
        // instance is freed. The cleared flag tells them not to follow `owner`, so it must be set
        // before the instance goes.
        inst.scope_->alive = false;
        if (inst.scope_->tracker)
            inst.scope_->tracker->stop();
    }
    inst.tasks_.clear();
    if (inst.timer_)
        rt::mainQueue().cancel(*inst.timer_);
    inst.timer_.reset();
    // A view out of view has already disappeared (or never appeared).
    if (inst.mounted_ && !inst.offscreen_) {
        for (const auto* a : inst.node_.modifiers<mod::OnDisappear>())
            if (a->action)
                defer(a->action);
    }
    inst.mounted_ = false;
}

bool Tree::flush() {
    flushRequested_ = true; // requests made while flushing are served by this flush
    bool any = false;
    // A round rebuilds the queued scopes, then runs the queued actions; what those change is left
    // to the next round. An appear action queued by the first round that sets state needs a second
    // round, after which the check finds both queues empty and returns.
    for (int round = 0; round < 1000; ++round) {
        if (dirty_.empty() && deferred_.empty()) {
            flushRequested_ = false;
            return any;
        }
        any = true;
        auto dirty = std::move(dirty_);
        dirty_.clear();
        // Must come before the sort, which reads `owner`: for a dead scope that instance may
        // already be freed.
        std::erase_if(dirty, [](const auto& s) { return !s->alive; });
        // Outer scopes first, as rebuilding one may also build or remove the scopes below it. The
        // check in the loop then skips those, their `dirty` or `alive` flag being cleared.
        std::stable_sort(dirty.begin(), dirty.end(),
                         [](const auto& a, const auto& b) { return a->owner->depth() < b->owner->depth(); });
        for (auto& s : dirty)
            if (s->alive && s->dirty)
                rebuild(*s->owner);
        auto deferred = std::move(deferred_);
        deferred_.clear();
        for (auto& f : deferred)
            f();
    }
    // Reached when 1000 rounds never found the queues empty. The flag is cleared on this way out
    // too, or `needFlush` would not ask for a flush again.
    flushRequested_ = false;
    throw std::logic_error("views keep changing their state while they are built");
}

namespace {
template <class F> void eachBelow(Instance& inst, const F& f) {
    f(inst);
    for (const auto& c : inst.childrenInOrder())
        eachBelow(*c.instance, f);
}
} // namespace

void Tree::scrollOut(Instance& row) {
    // The instances stay mounted with their state and can still be rebuilt; their tasks are
    // dropped and their disappear actions queued. One already out of view is passed over, so its
    // action is not queued twice.
    eachBelow(row, [&](Instance& i) {
        if (i.offscreen_)
            return;
        i.offscreen_ = true;
        i.tasks_.clear();
        for (const auto* a : i.node_.modifiers<mod::OnDisappear>())
            if (a->action)
                defer(a->action);
    });
}

void Tree::scrollIn(Instance& row) {
    eachBelow(row, [&](Instance& i) {
        if (!i.offscreen_)
            return;
        i.offscreen_ = false;
        for (const auto* a : i.node_.modifiers<mod::OnAppear>())
            if (a->action)
                defer(a->action);
        startTasks(i);
    });
}

void Tree::rebuild(Instance& instance) {
    // Relies on the scope being dirty: with the instance's own node and environment, `unchanged`
    // would otherwise return at once.
    reconcile(instance, instance.node_, instance.inherited_);
}

bool Tree::dismissInteractively(Layer& layer) {
    // Only sheets are asked whether they refuse; other kinds go ahead. The layer is not removed
    // here but when its owner is reconciled with `presented` false. True means that nothing
    // refused, even if the record has no dismiss function.
    if (layer.kind == mod::PresentationKind::sheet && layer.interactiveDismissDisabled())
        return false;
    if (layer.record.dismiss)
        layer.record.dismiss();
    return true;
}

void Tree::markDirty(const std::shared_ptr<Scope>& scope) {
    if (!scope || !scope->alive || scope->dirty)
        return;
    scope->dirty = true;
    dirty_.push_back(scope);
    needFlush();
}

void Tree::defer(std::function<void()> action) {
    deferred_.push_back(std::move(action));
    needFlush();
}

void Tree::touch(Instance& inst) {
    // The stamp rises only after someone has read one. If 5 was read, the next touch writes 6 from
    // here up to the root; until 6 is read, a touch on an instance already marked 6 stops at once.
    if (stampRead_) {
        ++stamp_;
        stampRead_ = false;
    }
    // Up to the first one stamped already: those above it are too.
    for (Instance* i = &inst; i && i->changed_ != stamp_; i = i->parent_)
        i->changed_ = stamp_;
}

void Tree::needFlush() {
    if (flushRequested_)
        return;
    // Set before the request goes out, so further changes ask for nothing until `flush` clears it.
    // A host's `requestFlush_` must therefore lead to a call of `flush`, or later changes wait
    // unseen.
    flushRequested_ = true;
    if (requestFlush_) {
        requestFlush_();
        return;
    }
    // The posted call holds `self_` weakly, so one that runs after the tree has gone finds the
    // pointer expired and does nothing.
    rt::mainQueue().post([weak = std::weak_ptr<Tree*>(self_)] {
        if (auto self = weak.lock())
            (*self)->flush();
    });
}

void Tree::scheduleTick(Instance& inst) {
    const Duration period = inst.data().as<TimelineProps>().period;
    if (period <= Duration::zero())
        return;
    ++inst.ticks_;
    // Counted from the start, not from the last tick, so delays do not add up: with a period of 1
    // s starting at 10 s, the third tick is due at 13 s even if the second ran at 12.3 s.
    const Instant when = inst.tickStart_ + period * inst.ticks_;
    inst.timer_ = rt::mainQueue().at(when, [weak = std::weak_ptr<Scope>(inst.scope_)] {
        auto scope = weak.lock();
        if (!scope || !scope->alive)
            return;
        Instance& owner = *scope->owner;
        owner.timer_.reset();
        owner.tick_ = owner.env().currentTime();
        scope->tree->scheduleTick(owner);
        scope->tree->markDirty(scope);
    });
}

} // namespace tandro::ui
