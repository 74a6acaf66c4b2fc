#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>

#include "ui/qt/node_view.hpp"

namespace tandro::ui::qt {

// Text fields and secure fields: one line on QLineEdit, several on QPlainTextEdit growing from the least to
// the most lines asked for. What the person types goes to the binding; a rebuild that brings back the same
// text leaves the field alone, and a different text (a binding that normalises) keeps the cursor where it
// was as far as the new text allows. Focus follows a focus binding both ways; Return submits.
class TextFieldContent : public Content, public QObject {
public:
    TextFieldContent(RenderContext& ctx, Kind kind);
    ~TextFieldContent() override;

    QWidget* widget() override;
    void sync(Instance& inst, const Inherit& in) override;
    [[nodiscard]] Qt::Orientations expanding() const override { return Qt::Horizontal; }
    [[nodiscard]] bool interactive() const override { return true; }
    bool activate() override;

    [[nodiscard]] QLineEdit* lineEdit() const { return line_; }
    [[nodiscard]] QPlainTextEdit* textEdit() const { return multi_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void edited(const QString& text);
    void focusChanged(bool in);
    void submit();
    void applyFocus();
    void fitLines();

    RenderContext& ctx_;
    Kind kind_;
    QWidget* host_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* multi_ = nullptr;
    int minLines_ = 1;
    int maxLines_ = 1;
    std::function<void(std::string)> set_;
    std::function<void()> submit_;
    std::optional<Binding<bool>> focus_;
    bool syncing_ = false;
};

} // namespace tandro::ui::qt
