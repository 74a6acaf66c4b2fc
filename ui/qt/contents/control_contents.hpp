#pragma once

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QSpinBox>
#include <QTimeZone>

#include <functional>

#include "ui/qt/node/child_list.hpp"
#include "ui/qt/node/node_view.hpp"

namespace tandro::ui::qt {

// A control with its label subtree on the leading side (toggles, pickers, date pickers, steppers).
class LabeledControl : public Content, public QObject {
public:
    explicit LabeledControl(RenderContext& ctx);
    QWidget* widget() override { return widget_; }
    [[nodiscard]] Qt::Orientations expanding() const override { return expanding_; }
    [[nodiscard]] bool interactive() const override { return true; }

protected:
    // Shows the label (when it has any text) and then `control`; `controlFirst` puts the control first.
    void place(Instance& inst, const Inherit& in, QWidget* control, bool controlFirst, bool stretch);

    RenderContext& ctx_;
    QWidget* widget_;
    QHBoxLayout* box_;
    ChildList label_;
    Qt::Orientations expanding_;
};

// A switch drawn as a capsule with a knob.
class SwitchWidget : public QAbstractButton {
public:
    explicit SwitchWidget(RenderContext& ctx);
    // `edge` outlines the track while off, which would sink into a dark background otherwise.
    void setColors(QColor on, QColor off, QColor knob, QColor edge = {});
    QSize sizeHint() const override { return {32, 18}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor on_, off_, knob_, edge_;
};

class ToggleContent : public LabeledControl {
public:
    explicit ToggleContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;
    bool activate() override;

private:
    // The one button of its style, a check box or a switch: only the control shown exists, so a screen
    // reader finds no hidden twin of it.
    QAbstractButton* button_ = nullptr;
    bool asSwitch_ = false;
    std::function<void(bool)> set_;
    bool on_ = false;
};

class PickerContent : public LabeledControl {
public:
    explicit PickerContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    // Only the form shown exists (a pop-up or a row of segments), made when the style asks for it.
    QComboBox* combo_ = nullptr;
    QWidget* segments_ = nullptr;
    QButtonGroup* group_ = nullptr;
    std::function<void(size_t)> choose_;
    std::vector<PickerOption> shown_;
    PickerStyle shownStyle_ = PickerStyle::automatic;
    bool syncing_ = false;
};

class DatePickerContent : public LabeledControl {
public:
    explicit DatePickerContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    QDateTimeEdit* edit_;
    QTimeZone zone_;
    std::function<void(WallTime)> set_;
    bool syncing_ = false;
};

class StepperContent : public LabeledControl {
public:
    explicit StepperContent(RenderContext& ctx);
    void sync(Instance& inst, const Inherit& in) override;

private:
    QSpinBox* spin_;
    std::function<void(std::int64_t)> set_;
    bool syncing_ = false;
};

} // namespace tandro::ui::qt
