#pragma once
// The notice that a scan could not see everything for lack of Full Disk Access, the action
// that opens the settings page for it, and the file system's icon of a path.

#include <QIcon>
#include <QWidget>

#include <filesystem>

class QLabel;
class QPainter;

namespace kelvra {

class PillButton;

// Asks the desktop to open the Full Disk Access settings page. Returns false, and does
// nothing, where the platform has no such page (Linux).
bool openFullDiskSettings();

// Lock symbol, wrapping text and "Mở Cài đặt" on a dark rounded card. Takes its text colour
// from its surroundings (palette WindowText). The button is disabled where there is no
// settings page to open.
class AccessBanner : public QWidget {
    Q_OBJECT
public:
    explicit AccessBanner(QWidget* parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* text_;
    PillButton* button_;
};

// Draws the desktop's icon for the file at `path` into `rect` (asked for at every call); an
// application entry's Icon (a theme name or an absolute file) instead when given and found.
void paintFileIcon(QPainter& p, const QRect& rect, const std::filesystem::path& path, const QString& icon = {});

// The desktop's icon for the file at `path`, drawn at side × side; asked for again at
// every paint.
class FileIcon : public QWidget {
    Q_OBJECT
public:
    FileIcon(std::filesystem::path path, qreal side, QWidget* parent = nullptr);
    const std::filesystem::path& path() const { return path_; }
    void setPath(std::filesystem::path path, QString icon = {});
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::filesystem::path path_;
    QString icon_;
    qreal side_;
};

} // namespace kelvra
