#pragma once

#include "ui/test/host.hpp"
#include "ui/ui.hpp"

#include <gtest/gtest.h>

#include <string>

// Reading the drawing records of the kit's controls.
namespace tandro::kit::test {

namespace by = ui::test::by;
using ui::test::Element;

/// The shape filled behind an element by its background modifier.
inline ui::ShapeSpec background(const Element& element) {
    const auto* b = element.modifier<ui::mod::Background>();
    if (!b)
        throw std::runtime_error("no background on:\n" + element.dump());
    return b->content.data().as<ui::ShapeProps>().shape;
}

/// The colour a shape is filled with (a token and an opacity).
inline ui::Color fill(const ui::ShapeSpec& shape) {
    if (!shape.fillPaint)
        throw std::runtime_error("the shape has no fill");
    return std::get<ui::Color>(*shape.fillPaint);
}

inline ui::Color backgroundColor(const Element& element) {
    return fill(background(element));
}

/// The element's foreground colour as inherited from the modifiers above it.
inline ui::Color foregroundColor(const Element& element) {
    const auto paint = element.foreground();
    if (!paint)
        throw std::runtime_error("no foreground on:\n" + element.dump());
    return std::get<ui::Color>(*paint);
}

/// The element's own children, without what its background and overlay modifiers attach.
inline std::vector<Element> contentChildren(ui::test::Host& host, const Element& element) {
    std::vector<Element> out;
    for (const auto& child : element.instance().childrenInOrder())
        if (child.place == ui::Place::child)
            out.emplace_back(host, *child.instance);
    return out;
}

/// The body of an orb: the first shape (its rim is drawn by another one over it).
inline Element firstShape(ui::test::Host& host) {
    return host.findAll(by::kind(ui::Kind::Shape)).front();
}

/// The label of a button.
inline Element labelOf(const Element& button) {
    auto label = button.slot(ui::Slot::label);
    if (!label)
        throw std::runtime_error("not a button with a label:\n" + button.dump());
    return *label;
}

inline ui::FrameSpec frameOf(const Element& element) {
    const auto* f = element.modifier<ui::mod::Frame>();
    if (!f)
        throw std::runtime_error("no frame on:\n" + element.dump());
    return f->frame;
}

/// A frame that takes all the width offered.
inline bool fullWidth(const ui::FrameSpec& frame) {
    return frame.maxWidth && *frame.maxWidth == ui::infinity;
}

} // namespace tandro::kit::test
