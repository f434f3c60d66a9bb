#pragma once
// The space lens's list: the first 300 entries of the shown folder, largest first, one row
// each (icon, name, size, a chevron for folders). Rows are painted, not built as widgets, so
// only the rows in view cost anything however large the folder. Like the chart it only
// draws and reports the pointer (signals); the screen decides what happens. Main thread.

#include "services/LensIndex.h"

#include <QAbstractScrollArea>
#include <QIcon>

#include <optional>
#include <string>
#include <vector>

namespace kelvra {

class LensList : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr std::size_t kMaxRows = 300;
    static constexpr int kRowHeight = 36;   // 24-point icon padded 6 above and below
    static constexpr int kRowGap = 1;
    static constexpr int kPadding = 8;      // above the first row and below the last

    explicit LensList(QWidget* parent = nullptr);

    // The desktop's icon for an entry, kept per kind (folder, or file by its extension): the
    // lookup reads the disk and decodes pictures, too slow for a folder of thousands of files.
    static QIcon iconFor(const LensNode& node);

    // Keeps the first kMaxRows entries.
    void setNodes(const std::vector<LensNode>& nodes);
    const std::vector<LensNode>& rows() const { return rows_; }
    void setHovered(std::optional<std::string> path);
    const std::optional<std::string>& hovered() const { return hovered_; }

    // The row at a point of the viewport, or -1; the rectangle of row i in the viewport.
    int rowAt(QPoint viewportPos) const;
    QRect rowRect(int row) const;

Q_SIGNALS:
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
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent*) override;

private:
    void updateScrollRange();
    void pointAt(QPoint viewportPos);

    std::vector<LensNode> rows_;
    std::optional<std::string> hovered_;
    int pointed_ = -1;   // row under the pointer as this list saw it
    int pressed_ = -1;
};

} // namespace kelvra
