#pragma once
// Opens the application's windows by identifier, "main" and "about", one instance each:
// opening an open window brings it forward, opening a closed one shows it again. Also
// carries out the menu commands (About, the guide again) and passes Quit on, from any window.

#include <QObject>

#include "ui/shell/AboutWindow.h"
#include "ui/shell/MainWindow.h"
#include <QPointer>
#include <QString>

namespace kelvra {

class AboutWindow;
class AppState;
class MainWindow;

class Windows : public QObject {
    Q_OBJECT
public:
    explicit Windows(AppState& app, QObject* parent = nullptr);
    ~Windows() override;

    // Shows the window, raises and activates it; null for an unknown identifier.
    QWidget* open(const QString& id);

    MainWindow* main() const { return main_; }
    AboutWindow* about() const { return about_; }

    // "Xem lại hướng dẫn": the guide shows again, in the main window brought forward.
    void showGuideAgain();

Q_SIGNALS:
    // "Thoát" (Ctrl+Q) in any window; the application entry quits on it.
    void quitRequested();

private:
    AppState& app_;
    QPointer<MainWindow> main_;
    QPointer<AboutWindow> about_;
};

} // namespace kelvra
