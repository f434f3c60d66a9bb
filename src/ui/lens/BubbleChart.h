#pragma once
// The space lens's chart: up to 14 entries of the shown folder as circles whose areas follow
// their sizes, packed by Bubbles::packBubbles and scaled to fill the widget. Folders are
// tinted in the module's accent; big circles carry the entry's icon, name and size. It only
// draws and reports the pointer: what a click, a hover or a context menu means is the
// screen's (signals). The keyboard moves between circles with the arrows (to the nearest
// circle that way), presses one with Return or Space and asks for its menu with the menu
// key; screen readers see each circle as a button named "name, size". Main thread.

#include "models/ModuleID.h"
#include "services/LensIndex.h"

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

namespace kelvra {

class BubbleChart : public QWidget {
    Q_OBJECT
public:
    // Largest number of circles drawn, and the smallest weight a circle gets.
    static constexpr std::size_t kMaxCircles = 14;
    static constexpr double kMinWeight = 0.13;

    // One circle as laid out: its entry, centre and diameter in widget pixels.
    struct Placed {
        LensNode node;
        QPointF centre;
        double diameter = 0;
    };
    // The layout for entries listed largest first, in a space of `size`: entries of 0 bytes
    // are left out, then at most kMaxCircles are kept. Empty when nothing is kept.
    static std::vector<Placed> layout(const std::vector<LensNode>& nodes, QSizeF size);
    // The entries layout() draws: sizes of at least 1 byte, at most kMaxCircles, in order.
    static std::vector<LensNode> kept(const std::vector<LensNode>& nodes);
    // What a circle shows at a diameter: nothing below 65 px, name and size above 64, the
    // icon too above 110, larger type above 130.
    struct Label {
        bool shown = false;
        bool icon = false;
        double nameSize = 0;
        double sizeSize = 0;
    };
    static Label labelFor(double diameter);
    // Help text of one circle: name, comma, size, and the full path on a second line.
    static QString helpText(const LensNode& node);
    // "name, size": the circle's accessible name.
    static QString accessibleText(const LensNode& node);

    explicit BubbleChart(ModuleID module, QWidget* parent = nullptr);
    ~BubbleChart() override;

    // Keeps only the entries that can become circles (at most kMaxCircles), so a folder of
    // any size costs the chart the same.
    void setNodes(const std::vector<LensNode>& nodes);
    const std::vector<Placed>& placed() const { return placed_; }
    // The entry lit by the shared hover (its ring is drawn brighter).
    void setHovered(std::optional<std::string> path);
    const std::optional<std::string>& hovered() const { return hovered_; }
    // The circle under a point, if any (only the inside of a circle counts).
    const Placed* circleAt(QPointF point) const;
    // The text shown when there is no circle ("Thư mục trống"); empty while circles show.
    QString emptyText() const;

    // The keyboard's circle (a position in placed()), -1 when there is none.
    int currentCircle() const { return current_; }
    // What a click on circle `i` does, and what its context menu key does.
    void press(int i);
    void requestMenu(int i);

Q_SIGNALS:
    // The pointer entered a circle (its path) or left one (nullopt).
    void hoverChanged(std::optional<std::string> path);
    void activated(const kelvra::LensNode& node);
    void menuRequested(const kelvra::LensNode& node, QPoint globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void focusInEvent(QFocusEvent*) override;
    void focusOutEvent(QFocusEvent*) override;
    bool event(QEvent*) override;

private:
    void setCurrent(int i);
    int nearest(QPointF direction) const;
    void relayout();
    void renderBody();
    void pointAt(QPointF point);

    ModuleID module_;
    std::vector<LensNode> nodes_;
    std::vector<Placed> placed_;
    std::optional<std::string> hovered_;
    std::optional<std::string> pointed_;   // the circle under the pointer, as this widget saw it
    std::optional<std::string> pressed_;
    int current_ = -1;
    bool menuShown_ = false;   // a keyboard menu is open: the platform may send its own too
    // Circles and labels without rings, drawn once per layout; a hover repaints only rings.
    QImage body_;
    bool bodyValid_ = false;
};

} // namespace kelvra
