#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/async/task.hpp"
#include "ui/core/animation.hpp"
#include "ui/core/any_value.hpp"
#include "ui/core/binding.hpp"
#include "ui/core/color.hpp"
#include "ui/core/font.hpp"
#include "ui/core/geometry.hpp"
#include "ui/core/key.hpp"
#include "ui/core/menu_item.hpp"
#include "ui/core/presentation_options.hpp"
#include "ui/core/shape.hpp"
#include "ui/core/shortcut.hpp"
#include "ui/core/styles.hpp"
#include "ui/core/transfer.hpp"
#include "ui/core/words.hpp"

namespace tandro::ui {

class Context;
struct Environment;
struct NodeData;
struct ToolbarItem;

enum class Kind : std::uint8_t {
    Empty,
    Group,
    VStack,
    HStack,
    ZStack,
    LazyVStack,
    AdaptiveGrid,
    Spacer,
    Divider,
    ScrollView,
    Placed,
    FirstFitting,
    Text,
    Label,
    Image,
    Shape,
    Spinner,
    Button,
    TextField,
    SecureField,
    Toggle,
    Picker,
    DatePicker,
    Stepper,
    Menu,
    List,
    Section,
    Form,
    LabeledRow,
    DisclosureGroup,
    SplitView,
    TabView,
    NavigationStack,
    NavigationLink,
    WebView,
    Map,
    Chart,
    Timeline,
    Component,
};

const char* kindName(Kind k);

// Frame limits; unset fields leave the size to the content. `width`/`height` fix the size.
struct FrameSpec {
    std::optional<double> width{};
    std::optional<double> height{};
    std::optional<double> minWidth{};
    std::optional<double> idealWidth{};
    std::optional<double> maxWidth{};
    std::optional<double> minHeight{};
    std::optional<double> idealHeight{};
    std::optional<double> maxHeight{};
    Alignment alignment{};
    bool operator==(const FrameSpec&) const = default;
};

template <class V>
concept ViewType = requires(const V& v, Context& c) {
    {v.body(c)};
};

// A description of a piece of the screen: what it is, its children and the modifiers on it. Cheap to copy;
// the modifier calls change a private copy when the description is shared.
class Node {
public:
    Node(); // Empty
    explicit Node(std::shared_ptr<NodeData> data) : d_(std::move(data)) {}
    Node(const ShapeSpec& shape); // a shape view

    // Any view (a struct with `Node body(Context&) const`) is a node.
    template <class V>
    requires(ViewType<V> && !std::same_as<std::decay_t<V>, Node>) Node(V view);

    [[nodiscard]] Kind kind() const;
    [[nodiscard]] const NodeData& data() const { return *d_; }
    [[nodiscard]] NodeData& mutableData();
    [[nodiscard]] const std::optional<std::string>& key() const;
    [[nodiscard]] const std::vector<Node>& children() const;
    template <class M> [[nodiscard]] const M* modifier() const;
    template <class M> [[nodiscard]] std::vector<const M*> modifiers() const;

    // Layout.
    Node& padding(double all = 16);
    Node& padding(Edge edges, double amount);
    Node& padding(EdgeInsets insets);
    Node& frame(FrameSpec frame);
    Node& frame(double width, double height);
    Node& fixedSize(bool horizontal = true, bool vertical = true);
    Node& offset(double x, double y);
    Node& scale(double s, UnitPoint anchor = UnitPoint::center());
    Node& layoutPriority(double p);
    Node& zIndex(double z);

    // Drawing.
    Node& opacity(double o);
    Node& hidden(bool on = true);
    Node& background(Node content, Alignment alignment = Alignment::center());
    Node& background(Paint paint, ShapeSpec in = rectangle());
    Node& overlay(Node content, Alignment alignment = Alignment::center());
    Node& border(Paint paint, double width = 1, ShapeSpec in = rectangle());
    Node& clipShape(ShapeSpec shape);
    Node& contentShape(ShapeSpec shape);
    Node& shadow(Color color, double radius, double x = 0, double y = 0);
    Node& blendMode(BlendMode mode);
    Node& tint(Color color);
    Node& foreground(Paint paint);

    // Text.
    Node& font(Font f);
    Node& fontWeight(Weight w);
    Node& fontDesign(FontDesign d);
    Node& monospacedDigit();
    Node& tracking(double points);
    Node& lineLimit(std::optional<int> lines);
    Node& minimumScale(double factor);
    Node& multilineAlignment(HAlign a);
    Node& textSelection(bool enabled = true);
    Node& textCase(TextCase c);

    // Identity and tests.
    Node& id(std::string key);
    template <class K>
    requires(!std::convertible_to<K, std::string>) Node& id(const K& key) { return id(toKey(key)); }
    Node& tag(std::string value);
    Node& testId(std::string id);
    Node& help(Words tooltip);

    // Interaction.
    Node& disabled(bool off = true);
    Node& keyboardShortcut(KeyboardShortcut s, bool enabled = true);
    Node& keyboardShortcut(Key key, KeyModifiers mods = KeyModifiers::command, bool enabled = true);
    Node& defaultAction();
    Node& cancelAction();
    Node& onTap(std::function<void()> action);
    Node& onPress(std::function<void()> began, std::function<void()> ended);
    Node& onHover(std::function<void(bool)> inside);
    // Every key going down in the app while this view is on screen, before any view sees it; the handler
    // returns true for a key it took (the focused view then never gets it). It tells windows apart by
    // `KeyDown::window`.
    Node& onKeyDown(std::function<bool(const KeyDown&)> handler);
    Node& onSubmit(std::function<void()> action);
    Node& focused(Binding<bool> focus);
    Node& contextMenu(MenuBuilder items);
    Node& onDrop(std::vector<std::string> types, std::function<bool(std::vector<DropItem>)> handler);
    Node& onPaste(std::vector<std::string> types, std::function<void(std::vector<DropItem>)> handler);
    // Makes the view a drag source: a press and move beyond the drag distance carries `item()`.
    Node& onDrag(std::function<DropItem()> item);
    Node& buttonStyle(ButtonStyle s);
    Node& textFieldStyle(TextFieldStyle s);
    Node& labelStyle(LabelStyle s);
    Node& toggleStyle(ToggleStyle s);
    Node& controlSize(ControlSize s);

    // Accessibility.
    Node& accessibilityLabel(Words label);
    Node& accessibilityHint(Words hint);
    Node& accessibilityValue(Words value);
    Node& accessibilityTraits(AccessibilityTrait add);
    Node& accessibilityRemoveTraits(AccessibilityTrait remove);
    Node& accessibilityHidden(bool hidden = true);
    Node& accessibilityElement(AccessibilityChildren children);
    Node& accessibilityAction(std::function<void()> defaultAction);

    // Motion.
    Node& animation(Animation a);
    template <class T> Node& animation(Animation a, const T& value) {
        return animationAny(a, AnyValue(value));
    }
    Node& animationAny(Animation a, AnyValue value);
    Node& transition(Transition t);

    // Navigation and windows.
    Node& navigationTitle(Words title);
    Node& toolbar(std::vector<ToolbarItem> items);
    // Pushes `destination` on the enclosing navigation stack while `presented` is true; going back from the
    // page sets it false.
    Node& navigationDestination(Binding<bool> presented, std::function<Node()> destination);
    Node& interactiveDismissDisabled(bool disabled = true);

    // Lifecycle.
    Node& onAppear(std::function<void()> action);
    Node& onDisappear(std::function<void()> action);
    // Called with the new value whenever `value` differs from the one of the previous build; never for the
    // value seen first.
    // `action` takes the new value, or the old and the new one.
    template <class T, class F> Node& onChange(const T& value, F action) {
        return onChangeAny(AnyValue(value),
                           [action = std::move(action)](const AnyValue& old, const AnyValue& now) {
                               if constexpr (std::is_invocable_v<const F&, const T&, const T&>) {
                                   action(*old.get<T>(), *now.get<T>());
                               } else {
                                   action(*now.get<T>());
                               }
                           });
    }
    Node& onChangeAny(AnyValue value, std::function<void(const AnyValue&, const AnyValue&)> action);
    // A task tied to the view (see `mod::ViewTask`). `make` is a plain function or lambda that returns the
    // task of a coroutine function; it is not a coroutine itself.
    Node& task(std::function<rt::Task<void>()> make);
    template <class K> Node& task(const K& key, std::function<rt::Task<void>()> make) {
        return taskAny(AnyValue(key), std::move(make));
    }
    Node& taskAny(AnyValue key, std::function<rt::Task<void>()> make);
    // What a refresh request (pull or menu command) runs.
    Node& refreshable(std::function<rt::Task<void>()> action);

    // Environment for the subtree.
    Node& environment(std::function<void(Environment&)> change);

    // Presentations.
    Node& sheet(Binding<bool> presented, std::function<Node()> content, SheetOptions options = {});
    // A sheet for an item: shown while the item is present; a different key replaces the sheet and its state.
    template <class T, class KeyFn, class ContentFn>
    Node& sheet(Binding<std::optional<T>> item, KeyFn key, ContentFn content, SheetOptions options = {}) {
        std::optional<T> current = item.get();
        std::optional<std::string> k;
        if (current)
            k = toKey(key(*current));
        std::function<Node()> build;
        if (current)
            build = [content, value = *current] { return Node(content(value)); };
        return sheetKeyed(
            std::move(k), [item] { item.set(std::nullopt); }, std::move(build), std::move(options));
    }
    Node& sheetKeyed(std::optional<std::string> key, std::function<void()> dismiss,
                     std::function<Node()> content, SheetOptions options);
    Node& popover(Binding<bool> presented, std::function<Node()> content, PopoverOptions options = {});
    Node& confirmationDialog(Binding<bool> presented, DialogOptions options);
    Node& alert(Binding<bool> presented, DialogOptions options);
    Node& fileImporter(Binding<bool> presented, FileImporterOptions options);
    Node& photoPicker(Binding<bool> presented, PhotoPickerOptions options);

private:
    template <class M> Node& add(M m);
    static Node component(std::shared_ptr<const void> view, const std::type_info& type,
                          Node (*body)(const void*, Context&), bool (*equal)(const void*, const void*));

    std::shared_ptr<NodeData> d_{};
};

template <class V>
requires(ViewType<V> && !std::same_as<std::decay_t<V>, Node>) Node::Node(V view)
    : Node(component(
          std::make_shared<const V>(std::move(view)), typeid(V),
          [](const void* v, Context& c) -> Node { return Node(static_cast<const V*>(v)->body(c)); },
          [] {
              bool (*equal)(const void*, const void*) = nullptr;
              if constexpr (std::equality_comparable<V>)
                  equal = [](const void* a, const void* b) {
                      return *static_cast<const V*>(a) == *static_cast<const V*>(b);
                  };
              return equal;
          }())) {}

} // namespace tandro::ui
