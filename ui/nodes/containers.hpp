#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ui/core/node_data.hpp"

namespace tandro::ui {

struct ListOptions {
    ListStyle style = ListStyle::automatic;
    // Single selection over the rows' tags.
    std::optional<Binding<std::optional<std::string>>> selection{};
};
Node List(ListOptions options, std::vector<Node> rows);
Node List(std::vector<Node> rows);

Node Section(std::vector<Node> rows);
Node Section(Node header, std::vector<Node> rows);
Node Section(Node header, std::vector<Node> rows, Node footer);

Node Form(std::vector<Node> rows, FormStyle style = FormStyle::automatic);
// A label on the leading side and its content on the trailing side.
Node LabeledRow(Node label, Node content);
Node LabeledRow(Words title, Node content);

// The content is built only while expanded.
Node DisclosureGroup(Node label, Binding<bool> expanded, std::function<std::vector<Node>()> content);

struct SidebarWidth {
    double min = 0;
    double ideal = 0;
    double max = 0;
};
Node SplitView(SidebarWidth widths, Node sidebar, Node detail);
Node SplitView(SidebarWidth widths, Node sidebar, Node content, Node detail);

struct Tab {
    TabItem item{};
    std::function<Node()> content;
};
// Only the selected tab's content is built; a selection that names no tab shows the first.
Node TabView(Binding<std::string> selection, std::vector<Tab> tabs);

Node NavigationStack(Node root);
Node NavigationLink(Node label, std::function<Node()> destination);
/// A navigation link's row whose screen is pushed by a navigation destination bound to the place `leadOn`
/// sets, so that the place outlives the stack (a change of layout rebuilds it where it was).
Node NavigationRow(Node label, std::function<void()> leadOn);

} // namespace tandro::ui
