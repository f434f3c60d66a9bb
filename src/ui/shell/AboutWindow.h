#pragma once
// The About window: the application's icon, name, maker, web site and version. 360 wide,
// its height follows the content, not resizable (no maximise button); it keeps the desktop's
// own appearance. Escape closes it; Ctrl+Q asks to quit the application.

#include <QVariantMap>
#include <QWidget>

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

Q_SIGNALS:
    // "Thoát" (Ctrl+Q) while this window is active.
    void quitRequested();
};

// The application's icon: the tidy logo mark with its glow, at the usual icon sizes.
QIcon applicationIcon();

} // namespace kelvra
