#pragma once

#include <QColor>
#include <QFont>
#include <QTextLayout>
#include <QWidget>

#include <array>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tandro::ui::qt {

// Styled text drawn with QTextLayout: wraps between words to the width it gets (a word wider than its line
// is cut with an ellipsis, never broken), stops at a line limit with an ellipsis where the text goes on,
// keeps letter spacing, aligns its lines, and can be selected and copied.
class TextWidget : public QWidget {
    Q_OBJECT
public:
    struct LinkRange {
        int start = 0;
        int length = 0;
        QString url;
    };
    struct Look {
        QString text;
        QList<QTextLayout::FormatRange> formats;
        QFont font;
        QColor color;
        std::optional<int> lineLimit;
        // How far a text on one line may shrink to fit before it is cut short.
        double minimumScale = 1;
        // Never narrower than the text on one line (a control's label).
        bool whole = false;
        Qt::Alignment alignment = Qt::AlignLeft;
        bool selectable = false;
        std::vector<LinkRange> links;
        bool operator==(const Look&) const;
    };

    explicit TextWidget(QWidget* parent = nullptr);

    void setLook(Look look);
    [[nodiscard]] const Look& look() const { return look_; }
    void setOpenLink(std::function<void(const QString&)> open) { openLink_ = std::move(open); }

    // The selected text, empty when nothing is selected.
    [[nodiscard]] QString selectedText() const;
    void selectAll();
    // Whether the last layout had to cut the text short.
    [[nodiscard]] bool elided() const { return elided_; }
    // Whether the text is cut short at the width it has now (painted or not).
    [[nodiscard]] bool cutNow() const;
    // The lines as last painted, each as it reads (with its ellipsis where cut).
    [[nodiscard]] const QStringList& drawnLines() const { return drawn_; }
    // Where the lines are painted at the width and height the widget has now, in its own coordinates.
    [[nodiscard]] QRectF inkedRect() const;
    // Where the lines as last painted lie, in the widget's coordinates (empty before a paint).
    [[nodiscard]] QRectF paintedRect() const { return inked_; }
    // How many times its lines have been laid out at a width (what measuring and painting it cost).
    [[nodiscard]] int layouts() const { return layouts_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid {
        int lines = 0;
        double height = 0;
        bool cut = false;
    };
    Laid layOut(QTextLayout& layout, double width, bool forPaint) const;
    // Breaks the lines of a prepared layout at a width.
    Laid breakLines(QTextLayout& layout, double width) const;
    // Where each line begins and how wide the widest one's words are.
    struct Breaks {
        std::vector<int> starts;
        double widest = 0;
    };
    // Lays the lines out at a width: each with as many characters as `starts` gives it (the rest as the width
    // breaks them), telling `breaks` where they began.
    Laid placeLines(QTextLayout& layout, double width, const std::vector<int>& starts, Breaks* breaks) const;
    // Where narrower lines give a short last word alone in the plain lines company, on as many lines (none:
    // the plain lines stand); none at all when the last word is not alone and short, and nothing was laid
    // out.
    std::optional<std::vector<int>> companyFor(QTextLayout& layout, const Breaks& plain) const;
    // The text in its own font shaped once for its look: measures at every width and plain paints lay out its
    // lines again without shaping it again.
    [[nodiscard]] QTextLayout& shaped() const;
    // The shaped text's lines at a width (its lines are kept for the width last asked for).
    const Laid& shapedAt(int width) const;
    [[nodiscard]] double naturalWidth() const;
    // The font at the size that fits the width (smaller down to the minimum scale).
    [[nodiscard]] double fitScale(double width) const;
    [[nodiscard]] int positionAt(QPointF point) const;
    [[nodiscard]] const LinkRange* linkAt(int position) const;

    Look look_;
    std::function<void(const QString&)> openLink_;
    int anchor_ = -1;
    int cursor_ = -1;
    bool elided_ = false;
    QStringList drawn_;
    QRectF inked_;
    mutable std::optional<double> natural_;
    // The scale last chosen and the width it was chosen for.
    mutable std::optional<std::pair<double, double>> fit_;
    // The heights for the last few widths asked for, while the look stays.
    static constexpr std::pair<int, int> noHeight{std::numeric_limits<int>::min(), 0};
    mutable std::array<std::pair<int, int>, 4> heights_{noHeight, noHeight, noHeight, noHeight};
    mutable std::size_t nextHeight_ = 0;
    // The lines as last painted, for the width and selection they were laid out for: a view repainted
    // beside a moving one (a breathing orb, a spinner) is not laid out again at every frame.
    struct Painted {
        QTextLayout layout;
        Laid laid;
        int width = -1, anchor = -1, cursor = -1;
    };
    std::unique_ptr<Painted> painted_;
    mutable std::unique_ptr<QTextLayout> shaped_;
    // The width the shaped text's lines were last broken at (none: not broken for a width).
    mutable std::optional<int> shapedWidth_;
    mutable Laid shapedLaid_;
    // The width of a few characters in the look's font (its least width).
    mutable std::optional<double> few_;
    mutable int layouts_ = 0;
};

} // namespace tandro::ui::qt
