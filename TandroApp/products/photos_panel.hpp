#pragma once

#include "TandroApp/products/products_model.hpp"
#include "core/problem.hpp"
#include "ui/ui.hpp"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tandro {

/// One product photo as a square: the picture uploaded from here when it is one, else the website's copy,
/// else the "photo" symbol on a fill.
struct PhotoTile {
    std::shared_ptr<ProductsModel> model;
    std::string mediaKey;
    /// Points, both ways.
    double side = 92;

    ui::Node body(ui::Context& context) const;
    static ui::Node placeholder(double side);
};

/// Opening a picked file for the photos, off the main thread.
namespace PhotoLoad {
/// The file opened, its first byte read, whatever its size: the codec's reader reads it from its descriptor.
/// None when it cannot be opened or read, or the limit passes first.
rt::Task<std::optional<std::shared_ptr<const platform::OpenedFile>>>
opened(std::shared_ptr<app::OffMain> queue, std::filesystem::path path, double seconds);
} // namespace PhotoLoad

/// The photos card of the product editor: the draft's photos as tiles in display order (the first is the
/// main one), reordered by dragging a tile onto another or from a tile's menu, taken off, and added from the
/// pictures folder or from files.
struct PhotosPanel {
    std::shared_ptr<ProductsModel> model;

    ui::Node body(ui::Context& context) const;

    /// Adds picked pictures one after another, stopping at the first that fails.
    /// A failure shows in the model's `photoProblem`.
    static rt::Task<void> add(std::shared_ptr<ProductsModel> model, std::vector<ui::PhotoItem> items);
    /// Adds picture files one after another, stopping at the first that fails.
    static rt::Task<void> addFiles(std::shared_ptr<ProductsModel> model, std::vector<std::string> paths);
};

} // namespace tandro
