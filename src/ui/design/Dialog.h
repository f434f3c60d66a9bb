#pragma once
// The one dialog for every confirmation and alert: a title over a message, plain text always
// (names and reasons come from files and programs), dark like the menus, a message column at
// least kMessageWidth wide (a little wider when that keeps the message on one line). Window-modal over its parent's window, opened with open() (no
// nested event loop), deleted when closed. Over a parent window that isn't showing (the tray
// panel hides when it asks) it sits in the middle of that window's screen.

#include <QMessageBox>
#include <QString>

#include <functional>

class QShowEvent;

namespace kelvra {

class Dialog : public QMessageBox {
    Q_OBJECT
public:
    static constexpr int kMessageWidth = 380;

    // What a confirmation says: its title, the message below, the destructive button.
    struct Question {
        QString title;
        QString message;
        QString confirm;
    };

    // A confirmation: the red destructive button and "Huỷ", which is the default and the
    // Escape button, so a stray Return never confirms. confirmed() comes when the destructive
    // button was pressed; nothing happens otherwise. Not shown yet: call open().
    Dialog(const Question& question, QWidget* parent);
    // Opens a confirmation: `confirmed` runs when the destructive button was pressed, `closed`
    // whenever the dialog closes (after `confirmed`); both on the main thread, either may be
    // empty. The dialog belongs to `parent`.
    static Dialog* ask(QWidget* parent, const Question& question, std::function<void()> confirmed,
                       std::function<void()> closed = {});
    // An alert: the title, the message and the one dismiss button. Not shown yet.
    static Dialog* alert(const QString& title, const QString& message, QWidget* parent);

    void setTitle(const QString& title);
    void setMessage(const QString& message);
    QString message() const { return informativeText(); }

    // The destructive button (null on an alert).
    QAbstractButton* confirmButton() const { return confirm_; }

Q_SIGNALS:
    void confirmed();

protected:
    void showEvent(QShowEvent* event) override;

private:
    explicit Dialog(QWidget* parent);
    void keepPlain();

    QAbstractButton* confirm_ = nullptr;
    QAbstractButton* cancel_ = nullptr;
};

} // namespace kelvra
