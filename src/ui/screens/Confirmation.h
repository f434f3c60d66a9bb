#pragma once
// The question the tool screens ask before removing something: a title, one line of
// message, a destructive button and "Huỷ". "Huỷ" is the default and the Escape button, so
// a stray Return never confirms. Shown window-modal without blocking (QDialog::open()); the
// dialog deletes itself when closed.

#include <QMessageBox>

#include <functional>

namespace kelvra {

// `confirmed` runs when the destructive button was pressed, `closed` whenever the dialog
// closes (after `confirmed`); both on the main thread. Either may be empty.
QMessageBox* askToConfirm(QWidget* parent, const QString& title, const QString& message,
                          const QString& confirm, std::function<void()> confirmed,
                          std::function<void()> closed = {});

// The destructive button of a dialog made by askToConfirm (for tests and callers).
QAbstractButton* confirmButton(QMessageBox* box);
QAbstractButton* cancelButton(QMessageBox* box);

} // namespace kelvra
