/*
 * Builds the descriptions that nodes point to. `makeNode` fills a fresh description with a kind,
 * props, children and slots, and the modifier methods then append records to it through `add`,
 * returning the same node so that calls chain. Descriptions are shared between nodes and copied on
 * write: a change goes through `mutableData`, which first gives the node a description of its own
 * if others hold the same one. Handlers, content functions and tasks are only stored here, not
 * run.
 */
#include "ui/core/node.hpp"

#include "ui/core/environment.hpp"
#include "ui/core/node_data.hpp"

namespace tandro::ui {

// Gives the name as a string literal, so the pointer stays valid for the whole program. The switch
// has no default, which lets compilers that check enumerations warn when a new kind has no case
// here.
const char* kindName(Kind k) {
    switch (k) {
    case Kind::Empty:
        return "Empty";
    case Kind::Group:
        return "Group";
    case Kind::VStack:
        return "VStack";
    case Kind::HStack:
        return "HStack";
    case Kind::ZStack:
        return "ZStack";
    case Kind::LazyVStack:
        return "LazyVStack";
    case Kind::AdaptiveGrid:
        return "AdaptiveGrid";
    case Kind::Spacer:
        return "Spacer";
    case Kind::Divider:
        return "Divider";
    case Kind::ScrollView:
        return "ScrollView";
    case Kind::Placed:
        return "Placed";
    case Kind::FirstFitting:
        return "FirstFitting";
    case Kind::Text:
        return "Text";
    case Kind::Label:
        return "Label";
    case Kind::Image:
        return "Image";
    case Kind::Shape:
        return "Shape";
    case Kind::Spinner:
        return "Spinner";
    case Kind::Button:
        return "Button";
    case Kind::TextField:
        return "TextField";
    case Kind::SecureField:
        return "SecureField";
    case Kind::Toggle:
        return "Toggle";
    case Kind::Picker:
        return "Picker";
    case Kind::DatePicker:
        return "DatePicker";
    case Kind::Stepper:
        return "Stepper";
    case Kind::Menu:
        return "Menu";
    case Kind::List:
        return "List";
    case Kind::Section:
        return "Section";
    case Kind::Form:
        return "Form";
    case Kind::LabeledRow:
        return "LabeledRow";
    case Kind::DisclosureGroup:
        return "DisclosureGroup";
    case Kind::SplitView:
        return "SplitView";
    case Kind::TabView:
        return "TabView";
    case Kind::NavigationStack:
        return "NavigationStack";
    case Kind::NavigationLink:
        return "NavigationLink";
    case Kind::WebView:
        return "WebView";
    case Kind::Map:
        return "Map";
    case Kind::Chart:
        return "Chart";
    case Kind::Timeline:
        return "Timeline";
    case Kind::Component:
        return "Component";
    }
    // Reached only by a value outside the cases above, such as one cast from a number.
    return "?";
}

// The new description starts without modifiers and is held by this node alone, so the first
// modifier call changes it in place instead of copying it.
Node makeNode(Kind kind, Props props, std::vector<Node> children, std::vector<SlotNode> slots) {
    auto d = std::make_shared<NodeData>();
    d->kind = kind;
    d->props = std::move(props);
    d->children = std::move(children);
    d->slots = std::move(slots);
    return Node(std::move(d));
}

namespace {
// Every empty node shares one description until a modifier call gives it its own (`mutableData`). Never
// destroyed: nodes may outlive static destruction.
const std::shared_ptr<NodeData>& emptyData() {
    static const auto* const empty = new std::shared_ptr<NodeData>(std::make_shared<NodeData>());
    return *empty;
}
} // namespace

// The static pointer in `emptyData` also counts as a holder, so the use count is at least two here
// and the first change copies the shared description rather than writing to it.
Node::Node() : d_(emptyData()) {}

Node::Node(const ShapeSpec& shape) : Node(makeNode(Kind::Shape, ShapeProps{shape})) {}

// Wraps a view whose type is erased. `body` and `equal` receive bare pointers, so both must be
// made for the very type that `view` points to and `type` names; nothing here checks it. The
// shared pointer keeps the view alive as long as a description refers to it.
Node Node::component(std::shared_ptr<const void> view, const std::type_info& type,
                     Node (*body)(const void*, Context&), bool (*equal)(const void*, const void*)) {
    return makeNode(Kind::Component, ComponentProps{std::type_index(type), std::move(view), body, equal});
}

Kind Node::kind() const {
    return d_->kind;
}
// This reference and the one from `children` point into the current description. A later modifier
// call may move the node to a copy, and the reference then still shows the old description, so
// read it again after changes.
const std::optional<std::string>& Node::key() const {
    return d_->key;
}
const std::vector<Node>& Node::children() const {
    return d_->children;
}

// Every write to a description has to come through here; writing through `d_` directly would
// change each node that shares it. With two nodes on one description, the first to change gets a
// copy and the other keeps the original, whose count falls back to one.
NodeData& Node::mutableData() {
    if (d_.use_count() > 1)
        d_ = std::make_shared<NodeData>(*d_);
    return *d_;
}

// Appends without looking for an earlier record of the same type: padding(8) followed by
// padding(4) leaves two records, the 8 inside the 4. The order of calls therefore matters. Being a
// template defined in this source file, it can be used only from here unless instantiated
// explicitly.
template <class M> Node& Node::add(M m) {
    mutableData().modifiers.emplace_back(std::move(m));
    return *this;
}

Node& Node::padding(double all) {
    return add(mod::Padding{EdgeInsets::all(all)});
}
Node& Node::padding(Edge edges, double amount) {
    return add(mod::Padding{EdgeInsets::on(edges, amount)});
}
Node& Node::padding(EdgeInsets insets) {
    return add(mod::Padding{insets});
}
Node& Node::frame(FrameSpec frame) {
    return add(mod::Frame{frame});
}
// Sets only the width and height; the other fields of the spec keep their defaults.
Node& Node::frame(double width, double height) {
    FrameSpec s;
    s.width = width;
    s.height = height;
    return add(mod::Frame{s});
}
Node& Node::fixedSize(bool horizontal, bool vertical) {
    return add(mod::FixedSize{horizontal, vertical});
}
Node& Node::offset(double x, double y) {
    return add(mod::Offset{x, y});
}
Node& Node::scale(double s, UnitPoint anchor) {
    return add(mod::Scale{s, anchor});
}
Node& Node::layoutPriority(double p) {
    return add(mod::LayoutPriority{p});
}
Node& Node::zIndex(double z) {
    return add(mod::ZIndex{z});
}

Node& Node::opacity(double o) {
    return add(mod::Opacity{o});
}
// False is recorded as well rather than skipped, so a call always adds a record. The same holds
// for the other methods that take a flag.
Node& Node::hidden(bool on) {
    return add(mod::Hidden{on});
}
Node& Node::background(Node content, Alignment alignment) {
    return add(mod::Background{std::move(content), alignment});
}
// The filled shape becomes the content node of an ordinary background, so a paint needs no record
// type of its own.
Node& Node::background(Paint paint, ShapeSpec in) {
    return add(mod::Background{Node(in.fill(std::move(paint))), Alignment::center()});
}
Node& Node::overlay(Node content, Alignment alignment) {
    return add(mod::Overlay{std::move(content), alignment});
}
Node& Node::border(Paint paint, double width, ShapeSpec in) {
    return add(mod::Border{std::move(paint), width, std::move(in)});
}
Node& Node::clipShape(ShapeSpec shape) {
    return add(mod::ClipShape{std::move(shape)});
}
Node& Node::contentShape(ShapeSpec shape) {
    return add(mod::ContentShape{std::move(shape)});
}
Node& Node::shadow(Color color, double radius, double x, double y) {
    return add(mod::Shadow{std::move(color), radius, x, y});
}
Node& Node::blendMode(BlendMode mode) {
    return add(mod::Blend{mode});
}
Node& Node::tint(Color color) {
    return add(mod::Tint{std::move(color)});
}
Node& Node::foreground(Paint paint) {
    return add(mod::Foreground{std::move(paint)});
}

Node& Node::font(Font f) {
    return add(mod::SetFont{f});
}
// Font is filled by position, and only the third field gets a value here. This method and the two
// after it use the same record as `font` with one field set, so a new field in Font must not shift
// these places.
Node& Node::fontWeight(Weight w) {
    return add(mod::SetFont{Font{{}, {}, w, {}, {}}});
}
Node& Node::fontDesign(FontDesign d) {
    return add(mod::SetFont{Font{{}, {}, {}, d, {}}});
}
Node& Node::monospacedDigit() {
    return add(mod::SetFont{Font{{}, {}, {}, {}, true}});
}
Node& Node::tracking(double points) {
    return add(mod::Tracking{points});
}
Node& Node::lineLimit(std::optional<int> lines) {
    return add(mod::LineLimit{lines});
}
Node& Node::minimumScale(double factor) {
    return add(mod::MinimumScale{factor});
}
Node& Node::multilineAlignment(HAlign a) {
    return add(mod::MultilineAlignment{a});
}
Node& Node::textSelection(bool enabled) {
    return add(mod::TextSelection{enabled});
}
Node& Node::textCase(TextCase c) {
    return add(mod::SetTextCase{c});
}

// The key is a field of the description, not a modifier record: a second call replaces the first,
// and its place among the modifiers makes no difference. `tag` and `testId`, in contrast, append
// records.
Node& Node::id(std::string key) {
    mutableData().key = std::move(key);
    return *this;
}
Node& Node::tag(std::string value) {
    return add(mod::Tag{std::move(value)});
}
Node& Node::testId(std::string id) {
    return add(mod::TestId{std::move(id)});
}
// The words are turned into plain text at the time of the call, as in the other methods that take
// Words; the record holds only the string.
Node& Node::help(Words tooltip) {
    return add(mod::Help{std::move(tooltip).str()});
}

Node& Node::disabled(bool off) {
    return add(mod::Disabled{off});
}
Node& Node::keyboardShortcut(KeyboardShortcut s, bool enabled) {
    return add(mod::Shortcut{std::move(s), enabled, ShortcutRole::none});
}
// Only builds the shortcut and passes it on, so both overloads leave the same record with the role
// none.
Node& Node::keyboardShortcut(Key key, KeyModifiers mods, bool enabled) {
    return keyboardShortcut(KeyboardShortcut{std::move(key), mods}, enabled);
}
// Unlike `keyboardShortcut`, this gives the shortcut a role and takes no flag: the record is
// always enabled. `cancelAction` does the same with the escape key.
Node& Node::defaultAction() {
    return add(mod::Shortcut{KeyboardShortcut{Key::returnKey(), KeyModifiers::none}, true,
                             ShortcutRole::defaultAction});
}
Node& Node::cancelAction() {
    return add(
        mod::Shortcut{KeyboardShortcut{Key::escape(), KeyModifiers::none}, true, ShortcutRole::cancelAction});
}
Node& Node::onTap(std::function<void()> action) {
    return add(mod::OnTap{std::move(action)});
}
// Both functions go into one record, so a press and its end stay paired.
Node& Node::onPress(std::function<void()> began, std::function<void()> ended) {
    return add(mod::OnPress{std::move(began), std::move(ended)});
}
Node& Node::onHover(std::function<void(bool)> inside) {
    return add(mod::OnHover{std::move(inside)});
}
Node& Node::onKeyDown(std::function<bool(const KeyDown&)> handler) {
    return add(mod::OnKeyDown{std::move(handler)});
}
Node& Node::onSubmit(std::function<void()> action) {
    return add(mod::OnSubmit{std::move(action)});
}
Node& Node::focused(Binding<bool> focus) {
    return add(mod::Focused{std::move(focus)});
}
Node& Node::contextMenu(MenuBuilder items) {
    return add(mod::ContextMenu{std::move(items)});
}
Node& Node::onDrop(std::vector<std::string> types, std::function<bool(std::vector<DropItem>)> handler) {
    return add(mod::OnDrop{std::move(types), std::move(handler)});
}
Node& Node::onPaste(std::vector<std::string> types, std::function<void(std::vector<DropItem>)> handler) {
    return add(mod::OnPaste{std::move(types), std::move(handler)});
}
Node& Node::onDrag(std::function<DropItem()> item) {
    return add(mod::OnDrag{std::move(item)});
}
Node& Node::buttonStyle(ButtonStyle s) {
    return add(mod::SetButtonStyle{s});
}
Node& Node::textFieldStyle(TextFieldStyle s) {
    return add(mod::SetTextFieldStyle{s});
}
Node& Node::labelStyle(LabelStyle s) {
    return add(mod::SetLabelStyle{s});
}
Node& Node::toggleStyle(ToggleStyle s) {
    return add(mod::SetToggleStyle{s});
}
Node& Node::controlSize(ControlSize s) {
    return add(mod::SetControlSize{s});
}

Node& Node::accessibilityLabel(Words label) {
    return add(mod::AccessibilityLabel{std::move(label).str()});
}
Node& Node::accessibilityHint(Words hint) {
    return add(mod::AccessibilityHint{std::move(hint).str()});
}
Node& Node::accessibilityValue(Words value) {
    return add(mod::AccessibilityValue{std::move(value).str()});
}
// Fills only the side to add; `accessibilityRemoveTraits` fills only the side to remove. Using
// both leaves two records, in the order of the calls.
Node& Node::accessibilityTraits(AccessibilityTrait addTraits) {
    return add(mod::AccessibilityTraits{addTraits, AccessibilityTrait::none});
}
Node& Node::accessibilityRemoveTraits(AccessibilityTrait remove) {
    return add(mod::AccessibilityTraits{AccessibilityTrait::none, remove});
}
Node& Node::accessibilityHidden(bool hidden) {
    return add(mod::AccessibilityHidden{hidden});
}
Node& Node::accessibilityElement(AccessibilityChildren children) {
    return add(mod::AccessibilityElement{children});
}
Node& Node::accessibilityAction(std::function<void()> defaultAction) {
    return add(mod::AccessibilityAction{std::move(defaultAction)});
}

// The empty value is what marks an animation of every change; `animationAny` ties it to the given
// value instead.
Node& Node::animation(Animation a) {
    return add(mod::Animate{a, AnyValue()});
}
Node& Node::animationAny(Animation a, AnyValue value) {
    return add(mod::Animate{a, std::move(value)});
}
Node& Node::transition(Transition t) {
    return add(mod::Transit{std::move(t)});
}

Node& Node::navigationTitle(Words title) {
    return add(mod::NavigationTitle{std::move(title).str()});
}
Node& Node::toolbar(std::vector<ToolbarItem> items) {
    return add(mod::Toolbar{std::move(items)});
}
// The binding is read once, here, so the record holds its state at build time and a later change
// shows only in a newly built node. The closure keeps its own copy of the binding for writing
// false back.
Node& Node::navigationDestination(Binding<bool> presented, std::function<Node()> destination) {
    return add(mod::NavigationDestination{presented.get(), [presented] { presented.set(false); },
                                          std::move(destination)});
}
Node& Node::interactiveDismissDisabled(bool disabled) {
    return add(mod::InteractiveDismissDisabled{disabled});
}

Node& Node::onAppear(std::function<void()> action) {
    return add(mod::OnAppear{std::move(action)});
}
Node& Node::onDisappear(std::function<void()> action) {
    return add(mod::OnDisappear{std::move(action)});
}
// Keeps the value beside the action; no comparison is made here.
Node& Node::onChangeAny(AnyValue value, std::function<void(const AnyValue&, const AnyValue&)> action) {
    return add(mod::OnChange{std::move(value), std::move(action)});
}
// The constant key is equal in every build, so the task is not restarted by a rebuild. Use
// `taskAny` with a key that changes to have it restarted.
Node& Node::task(std::function<rt::Task<void>()> make) {
    return taskAny(AnyValue(0), std::move(make));
}
Node& Node::taskAny(AnyValue key, std::function<rt::Task<void>()> make) {
    return add(mod::ViewTask{std::move(key), std::move(make)});
}
Node& Node::refreshable(std::function<rt::Task<void>()> action) {
    return add(mod::Refreshable{std::move(action)});
}
Node& Node::environment(std::function<void(Environment&)> change) {
    return add(mod::SetEnvironment{std::move(change)});
}

// The fixed key gives the sheet the same identity in each build, however its content changes. For
// a sheet that should count as another one when its subject changes, use `sheetKeyed`.
Node& Node::sheet(Binding<bool> presented, std::function<Node()> content, SheetOptions options) {
    mod::Present p;
    p.kind = mod::PresentationKind::sheet;
    p.presented = presented.get();
    p.key = "sheet";
    p.dismiss = [presented] { presented.set(false); };
    p.content = std::move(content);
    p.sheet = std::move(options);
    return add(std::move(p));
}
Node& Node::sheetKeyed(std::optional<std::string> key, std::function<void()> dismiss,
                       std::function<Node()> content, SheetOptions options) {
    mod::Present p;
    p.kind = mod::PresentationKind::sheet;
    // Whether the sheet is presented follows from the key being there, not from its text. There is
    // no binding in this form, so the caller's `dismiss` has to clear whatever the key was made
    // from.
    p.presented = key.has_value();
    p.key = key.value_or("");
    p.dismiss = std::move(dismiss);
    p.content = std::move(content);
    p.sheet = std::move(options);
    return add(std::move(p));
}
Node& Node::popover(Binding<bool> presented, std::function<Node()> content, PopoverOptions options) {
    mod::Present p;
    p.kind = mod::PresentationKind::popover;
    p.presented = presented.get();
    p.key = "popover";
    p.dismiss = [presented] { presented.set(false); };
    p.content = std::move(content);
    p.popover = options;
    return add(std::move(p));
}

namespace {
// Fills in what the dialog, alert, file importer and photo picker have in common; each caller then
// adds its own options. `content` stays empty for these kinds and must not be called. They share
// one key, so only the kind tells them apart.
mod::Present flagged(mod::PresentationKind kind, const Binding<bool>& presented) {
    mod::Present p;
    p.kind = kind;
    p.presented = presented.get();
    p.key = "flag";
    // Captures a copy of the binding, although the parameter is a reference, so the closure can
    // outlive the call.
    p.dismiss = [presented] { presented.set(false); };
    return p;
}
} // namespace

Node& Node::confirmationDialog(Binding<bool> presented, DialogOptions options) {
    auto p = flagged(mod::PresentationKind::confirmationDialog, presented);
    p.dialog = std::move(options);
    return add(std::move(p));
}
Node& Node::alert(Binding<bool> presented, DialogOptions options) {
    auto p = flagged(mod::PresentationKind::alert, presented);
    p.dialog = std::move(options);
    return add(std::move(p));
}
Node& Node::fileImporter(Binding<bool> presented, FileImporterOptions options) {
    auto p = flagged(mod::PresentationKind::fileImporter, presented);
    p.files = std::move(options);
    return add(std::move(p));
}
Node& Node::photoPicker(Binding<bool> presented, PhotoPickerOptions options) {
    auto p = flagged(mod::PresentationKind::photoPicker, presented);
    p.photos = std::move(options);
    return add(std::move(p));
}

} // namespace tandro::ui
