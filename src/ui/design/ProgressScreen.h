#pragma once
// Fills a module's screen while long work runs: the logo tidying and scattering itself every
// 1.6 s, a title, the bytes counted so far and the path being looked at, and a busy round
// "Dừng" button. The context is polled every 0.15 s (it is not observable); the screen never
// writes to it. Whatever stopping means belongs to the caller's `cancel`.

#include "engine/ScanContext.h"
#include "models/ModuleID.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <memory>

class QLabel;

namespace kelvra {

class LogoMark;
class OrbButton;

class ProgressScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPollMs = 150;
    static constexpr int kLogoMs = 1600;

    // `title` is shown verbatim ("Đang quét…"); `context` is shared with the running work and
    // kept alive by the screen; `countBytes` shows the byte line; `cancel` runs on "Dừng"
    // (may be empty).
    ProgressScreen(ModuleID module, const QString& title, std::shared_ptr<ScanContext> context,
                   bool countBytes, std::function<void()> cancel, QWidget* parent = nullptr);

    // `path` with the home folder written "~", only where the home is a whole leading
    // component ("/home/u" never shortens "/home/user2"); an empty home changes nothing.
    static QString abbreviated(const QString& path, const QString& home);
    static QString abbreviated(const QString& path, const std::filesystem::path& home);

    // Reads the context once more, as the timer does.
    void refresh();


protected:
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    void flipLogo();
    void elidePath();

    std::shared_ptr<ScanContext> context_;
    QString home_;
    LogoMark* logo_;
    QLabel* bytes_;
    QLabel* path_;
    OrbButton* stop_;
    QString shownPath_;
    QTimer poll_;
    QTimer logoTimer_;
};

} // namespace kelvra
