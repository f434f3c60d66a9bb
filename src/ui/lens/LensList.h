#pragma once
// The space lens's list: the first 300 entries of the shown folder, largest first, one row
// each (icon, name, size, a chevron for folders). Rows are painted, not built as widgets, so
// only the rows in view cost anything however large the folder. Each row is one button for
// the keyboard and screen readers ("name, size", with a menu). Like the chart it only draws
// and reports the pointer and the keys (signals); the screen decides what happens. Main thread.

#include "services/LensIndex.h"
#include "ui/design/ListAdapter.h"
#include "ui/design/RowList.h"

#include <QIcon>

#include <optional>
#include <string>
#include <vector>

namespace kelvra {

class LensList : public RowList {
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
    const std::vector<LensNode>& rows() const;
    void setHovered(std::optional<std::string> path);
    const std::optional<std::string>& hovered() const { return hovered_; }

    // The row at a point of the viewport, or -1; the rectangle of row i in the viewport
    // (without the gap below it).
    int rowAt(QPoint viewportPos) const;
    QRect rowRect(int row) const;

Q_SIGNALS:
    void hoverChanged(std::optional<std::string> path);
    void activated(const kelvra::LensNode& node);
    void menuRequested(const kelvra::LensNode& node, QPoint globalPos);

protected:
    void mouseMoveEvent(QMouseEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent*) override;

private:
    void pointAt(QPoint viewportPos);

    ListAdapter<LensNode>* rows_;
    std::optional<std::string> hovered_;
    int pointed_ = -1;   // row under the pointer as this list saw it
};

} // namespace kelvra
