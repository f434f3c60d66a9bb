#pragma once
// The About window: the application's icon, name, maker, web site and version. 360 wide,
// its height follows the content, not resizable (no maximise button); it keeps the desktop's
// own appearance. Escape closes it; Ctrl+Q asks to quit the application.

#include <QVariantMap>
#include <QWidget>

class QLabel;

namespace kelvra {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    // The maker and the web site are settings of the product.
    static const QString kMaker;
    static const QString kSite;

    explicit AboutWindow(QWidget* parent = nullptr);

    // "Phiên bản 1.2 (34)" from an information dictionary; "?" for a missing or non-text value.
    static QString versionText(const QVariantMap& info);

    QLabel* nameLabel() const { return name_; }
    QLabel* versionLabel() const { return version_; }
    QLabel* linkLabel() const { return link_; }

Q_SIGNALS:
    // "Thoát" (Ctrl+Q) while this window is active.
    void quitRequested();

private:
    QLabel* name_;
    QLabel* version_;
    QLabel* link_;
};

// The application's icon: the tidy logo mark with its glow, at the usual icon sizes.
QIcon applicationIcon();

} // namespace kelvra
