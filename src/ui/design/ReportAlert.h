#pragma once
// The report alert of a tool screen: while its model holds a message, a window-modal alert
// with the screen's fixed title shows it (Dialog::alert), with the single dismiss button;
// dismissing it clears the model's message. Owned by the screen; never blocks.

#include "ui/design/Dialog.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace kelvra {

class ReportAlert : public QObject {
    Q_OBJECT
public:
    using Read = std::function<std::optional<QString>()>;
    using Clear = std::function<void()>;

    // Call sync() whenever the model's message changes; the constructor syncs once.
    ReportAlert(QWidget* screen, QString title, Read read, Clear clear);

    // Shows, updates or closes the alert to match the model.
    void sync();
    // The alert on screen, or null.
    Dialog* box() const { return box_; }

private:
    QWidget* screen_;
    QString title_;
    Read read_;
    Clear clear_;
    QPointer<Dialog> box_;
};

} // namespace kelvra
