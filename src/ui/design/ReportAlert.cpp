#include "ui/design/ReportAlert.h"

#include "platform/Wording.h"
#include "ui/design/Dialog.h"

#include <QWidget>

namespace kelvra {

ReportAlert::ReportAlert(QWidget* screen, QString title, Read read, Clear clear)
    : QObject(screen), screen_(screen), title_(std::move(title)), read_(std::move(read)), clear_(std::move(clear))
{
    sync();
}

void ReportAlert::sync()
{
    const std::optional<QString> message = read_();
    if (!message) {
        if (box_)
            box_->close();   // cleared elsewhere (the menu-bar panel, a newer report)
        return;
    }
    const QString text = Platform::platformWording(*message);
    if (box_) {
        box_->setMessage(text);
        return;
    }
    auto* box = Dialog::alert(title_, text, screen_);
    box_ = box;
    // finished() comes however the alert goes (button, escape, window close); the model outlives it.
    connect(box, &QDialog::finished, this, [this] {
        box_ = nullptr;
        if (read_())
            clear_();
    });
    box->open();
}

} // namespace kelvra
