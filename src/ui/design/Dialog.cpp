/*
 * Builds message boxes in the dark theme: a question with a confirm and a cancel button, or a
 * notice with one button. Both constructors and alert() only prepare the box, while ask() also
 * opens it. Texts go through setTitle() and setMessage(), and the labels are styled again just
 * before showing.
 */
#include "ui/design/Dialog.h"

#include "ui/design/Theme.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace kelvra {

Dialog::Dialog(QWidget* parent) : QMessageBox(parent)
{
    // The box deletes itself once closed, so a caller must not use a plain pointer to it after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setPalette(Theme::darkPalette());   // its own, since a panel's parent may not be dark
    setAutoFillBackground(true);
    setTextFormat(Qt::PlainText);
    const QIcon icon = QApplication::windowIcon();
    if (!icon.isNull())
        setIconPixmap(icon.pixmap(64, 64));
}

Dialog::Dialog(const Question& question, QWidget* parent) : Dialog(parent)
{
    setObjectName(QStringLiteral("confirmation"));
    setTitle(question.title);
    setMessage(question.message);
    auto* yes = addButton(question.confirm, QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("confirm"));
    QPalette warn = yes->palette();
    warn.setColor(QPalette::ButtonText, Theme::hex("#FF6B6B"));
    yes->setPalette(warn);
    auto* no = addButton(QStringLiteral("Huỷ"), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("cancel"));
    // Return and Escape both land on cancel, so the destructive button needs a deliberate choice.
    setDefaultButton(no);
    setEscapeButton(no);
    confirm_ = yes;
    cancel_ = no;
    connect(this, &QMessageBox::buttonClicked, this, [this](QAbstractButton* b) {
        if (b == confirm_)
            Q_EMIT confirmed();
    });
}

// Opens without blocking and returns at once. `confirmed` runs only for the confirm button,
// `closed` whichever way the box finishes. Either may be empty and is then not connected, since
// calling an empty std::function throws.
Dialog* Dialog::ask(QWidget* parent, const Question& question, std::function<void()> confirmed,
                    std::function<void()> closed)
{
    auto* d = new Dialog(question, parent);
    if (confirmed)
        connect(d, &Dialog::confirmed, d, std::move(confirmed));
    if (closed)
        connect(d, &QDialog::finished, d, std::move(closed));
    d->open();
    return d;
}

// The caller has to open the box that this returns.
Dialog* Dialog::alert(const QString& title, const QString& message, QWidget* parent)
{
    auto* d = new Dialog(parent);
    d->setObjectName(QStringLiteral("alert"));
    d->setTitle(title);
    d->setMessage(message);
    d->setStandardButtons(QMessageBox::Ok);
    // The button exists only once setStandardButtons() has made it.
    d->cancel_ = d->button(QMessageBox::Ok);
    d->cancel_->setText(QStringLiteral("Đóng"));
    d->cancel_->setIcon(QIcon());   // a plain button, like the confirmations' ones
    d->cancel_->setObjectName(QStringLiteral("cancel"));
    d->setDefaultButton(QMessageBox::Ok);
    d->setEscapeButton(QMessageBox::Ok);
    return d;
}

void Dialog::setTitle(const QString& title)
{
    setWindowTitle(title);
    setText(title);
}

void Dialog::setMessage(const QString& message)
{
    setInformativeText(message);
    keepPlain();
}

void Dialog::keepPlain()
{
    // The message box rebuilds its labels (and its layout) as texts change: set the format
    // and the width on whatever labels it holds now.
    for (auto* l : findChildren<QLabel*>()) {
        l->setTextFormat(Qt::PlainText);
        if (l->objectName() == QLatin1String("qt_msgbox_label"))
            l->setFont(Theme::font(14, QFont::DemiBold));
        if (l->objectName() == QLatin1String("qt_msgbox_informativelabel")) {
            // A sentence that nearly fits stays on one line rather than leaving a word below.
            const int oneLine = l->fontMetrics().horizontalAdvance(l->text()) + 2;
            // The minimum width is the line's own, held between kMessageWidth and a quarter more:
            // shorter messages get kMessageWidth, longer ones wrap.
            l->setMinimumWidth(std::clamp(oneLine, kMessageWidth, kMessageWidth * 5 / 4));
        }
    }
}

void Dialog::showEvent(QShowEvent* event)
{
    // Has to come before the base class, which measures the labels.
    keepPlain();
    QMessageBox::showEvent(event);   // sizes the box to its labels
    QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
    // A hidden parent window gives no useful place to open over, so the box goes to the middle of
    // that window's screen, or of the primary one. This needs the final size and so follows the
    // base class.
    if (over && !over->isVisible()) {
        QScreen* screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
        if (screen) {
            QRect r = frameGeometry();
            r.moveCenter(screen->availableGeometry().center());
            move(r.topLeft());
        }
    }
}

} // namespace kelvra
