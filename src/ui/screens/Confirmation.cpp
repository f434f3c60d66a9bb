/*
 * Builds a warning box with a confirming and a cancelling button, opens it without blocking and
 * answers through callbacks. The lookup functions find those buttons again by the object names
 * given here.
 */
#include "ui/screens/Confirmation.h"

#include "ui/design/Theme.h"

#include <QPointer>
#include <QPushButton>

namespace kelvra {

QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& message,
                          const QString& confirm, std::function<void()> confirmed,
                          std::function<void()> closed)
{
    auto* box = new QMessageBox(parent);
    // The box deletes itself on closing, so a caller must not keep the returned pointer beyond
    // that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_WindowPropagation);   // the main window's dark palette
    box->setObjectName(QStringLiteral("confirmation"));
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    QPushButton* yes = box->addButton(confirm, QMessageBox::DestructiveRole);
    yes->setObjectName(QStringLiteral("confirm"));
    QPalette warn = yes->palette();
    warn.setColor(QPalette::ButtonText, Theme::hex("#FF6B6B"));
    yes->setPalette(warn);
    QPushButton* no = box->addButton(QStringLiteral("Huỷ"), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("cancel"));
    // Enter and Escape both lead to cancelling, so confirming takes a deliberate choice.
    box->setDefaultButton(no);
    box->setEscapeButton(no);
    QObject::connect(box, &QMessageBox::finished, box, [box, yes, confirmed = std::move(confirmed),
                                                        closed = std::move(closed)] {
        // Any other way of closing skips confirmed; closed runs in either case, and after
        // confirmed. Empty callbacks are allowed.
        if (box->clickedButton() == yes && confirmed)
            confirmed();
        if (closed)
            closed();
    });
    box->open();
    return box;
}

// Null for a null box.
QAbstractButton* confirmButton(QMessageBox* box)
{
    return box ? box->findChild<QAbstractButton*>(QStringLiteral("confirm")) : nullptr;
}

QAbstractButton* cancelButton(QMessageBox* box)
{
    return box ? box->findChild<QAbstractButton*>(QStringLiteral("cancel")) : nullptr;
}

} // namespace kelvra
