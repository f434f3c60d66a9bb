#pragma once
// The main window ("main"): the root view with the application's menus. One instance; the
// window registry opens it again after it was closed.

#include <QMainWindow>

namespace kelvra {

class AppState;
class RootView;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Sizes of the content (the root view), below the menu bar.
    static constexpr QSize kMinimum{1000, 660};
    static constexpr QSize kDefault{1120, 720};

    explicit MainWindow(AppState& app, QWidget* parent = nullptr);
    RootView* root() const { return root_; }

Q_SIGNALS:
    // Menu commands; the window registry carries them out.
    void aboutRequested();
    void guideRequested();
    void quitRequested();

private:
    RootView* root_;
};

} // namespace kelvra
