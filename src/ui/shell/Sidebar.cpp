#include "ui/shell/Sidebar.h"

#include "services/StatsMonitor.h"
#include "models/ByteSize.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/Theme.h"
#include "ui/design/Meter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kelvra {

// ---- Row

SidebarRow::SidebarRow(ModuleID module, QWidget* parent) : QAbstractButton(parent), module_(module)
{
    setCheckable(true);
    setText(title(module));
    setAccessibleName(title(module));
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(sizeHint().height());
}

void SidebarRow::setSelected(bool selected)
{
    if (selected == isChecked())
        return;
    setChecked(selected);
    update();
}

QSize SidebarRow::sizeHint() const
{
    // A 16-pixel line (the platform's line for 13-pixel text; Noto Sans' own line is taller
    // and would push the last rows out of a 720-high window) and 6 above and below. The
    // glyphs keep their full height: the padding has room for accents and descenders.
    return {Sidebar::kWidth - 20, 16 + 12};
}

bool SidebarRow::event(QEvent* event)
{
    // A focused row takes Return itself, ahead of the screen's default button (its round
    // start button listens for Return in the whole window).
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            event->accept();
            return true;
        }
    }
    return QAbstractButton::event(event);
}

void SidebarRow::keyPressEvent(QKeyEvent* event)
{
    // A list row, not a push button: Return chooses it too.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !event->isAutoRepeat()) {
        click();
        event->accept();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SidebarRow::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r = rect();
    const bool on = isChecked();
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::white(0.18));
        p.drawRoundedRect(r, 8, 8);
    }
    // Padding 10 at the sides; a 20-wide icon frame, 10 of spacing, then the title.
    const QRectF iconBox(r.left() + 10, r.top(), 20, r.height());
    paintModuleIcon(p, iconBox, module_, 13, on ? accent(module_) : Theme::white(0.85));
    const QFont f = Theme::font(13, on ? QFont::DemiBold : QFont::Normal);
    p.setFont(f);
    p.setPen(Qt::white);
    const QRectF textBox(iconBox.right() + 10, r.top(), r.right() - 10 - iconBox.right() - 10, r.height());
    p.drawText(textBox, Qt::AlignVCenter | Qt::AlignLeft, QFontMetricsF(f).elidedText(text(), Qt::ElideRight, textBox.width()));
    if (Theme::showsFocusRing(this)) {
        QPainterPath ring;
        ring.addRoundedRect(r.adjusted(1, 1, -1, -1), 7, 7);
        Theme::paintFocusRing(p, ring);
    }
}

// ---- Sidebar

Sidebar::Sidebar(ModuleID selection, const StatsMonitor& stats, QWidget* parent)
    : QWidget(parent), selection_(selection), diskLabel_(new QLabel(this)), diskMeter_(new Meter(0, true, this))
{
    setFixedWidth(kWidth);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto* list = new QWidget;
    list->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(10, 8, 10, 0);
    column->setSpacing(1);
    for (const ModuleSection& section : moduleSections()) {
        if (section.title) {
            auto* t = new QLabel(*section.title, list);
            t->setFont(Theme::font(11.5, QFont::Medium));
            QPalette pal = t->palette();
            pal.setColor(QPalette::WindowText, Theme::white(0.6));
            t->setPalette(pal);
            // A 14-pixel line (the platform's for 11.5-pixel text, as with the rows) with 12
            // above and 3 below; Noto Sans' taller line is centred on it and overhangs into
            // the padding, so all fifteen rows fit the smallest window.
            const int overhang = std::max(0, t->fontMetrics().height() - 14);
            t->setContentsMargins(12, 12 - overhang / 2, 0, std::max(0, 3 - (overhang - overhang / 2)));
            t->setFixedHeight(12 + 14 + 3);
            column->addWidget(t);
        }
        for (ModuleID m : section.modules) {
            auto* row = new SidebarRow(m, list);
            row->setSelected(m == selection_);
            connect(row, &QAbstractButton::clicked, this, [this, m] {
                if (m != selection_)
                    Q_EMIT moduleChosen(m);
            });
            column->addWidget(row);
            rows_[m] = row;
        }
    }
    column->addStretch(1);
    scroll->setWidget(list);
    outer->addWidget(scroll, 1);

    auto* disk = new QVBoxLayout;
    disk->setContentsMargins(18, 18, 18, 18);
    disk->setSpacing(6);
    diskLabel_->setFont(Theme::font(12.5, QFont::Medium));
    diskMeter_->setAccessibleName(QStringLiteral("Dung lượng ổ đĩa đã dùng"));
    disk->addWidget(diskLabel_);
    disk->addWidget(diskMeter_);
    outer->addLayout(disk);

    showStats(stats.stats());
    connect(&stats, &StatsMonitor::statsChanged, this, [this, &stats] { showStats(stats.stats()); });
}

void Sidebar::setSelection(ModuleID module)
{
    if (module == selection_)
        return;
    rows_.at(selection_)->setSelected(false);
    selection_ = module;
    rows_.at(selection_)->setSelected(true);
}

QString Sidebar::diskText(const SystemStats& stats)
{
    return QStringLiteral("Còn trống ") + byteSizeText(stats.diskFree);
}

double Sidebar::diskFraction(const SystemStats& stats)
{
    const double total = stats.diskTotal < 1 ? 1.0 : double(stats.diskTotal);
    return double(stats.diskTotal - stats.diskFree) / total;
}

void Sidebar::showStats(const SystemStats& stats)
{
    diskLabel_->setText(diskText(stats));
    diskMeter_->setValue(diskFraction(stats));
}

void Sidebar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Theme::black(0.2));
}

} // namespace kelvra
