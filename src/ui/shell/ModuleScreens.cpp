/*
 * Maps a module to the widget that shows it and builds that widget on each call. Modules with a
 * view of their own get the part of AppState they work on, the scanning modules share
 * ScanModuleView, and everything else falls back to ModulePlaceholder. Nothing is cached here, so
 * asking twice for a module gives two separate widgets.
 */
#include "ui/shell/ModuleScreens.h"

#include "models/AppState.h"
#include "ui/design/ModuleLook.h"
#include "ui/design/Theme.h"
#include "ui/lens/LensView.h"
#include "ui/maintenance/MaintenanceView.h"
#include "ui/optimization/OptimizationView.h"
#include "ui/scan/ScanModuleView.h"
#include "ui/smart/SmartView.h"
#include "ui/shredder/ShredderView.h"
#include "ui/uninstaller/UninstallerView.h"
#include "ui/updater/UpdaterView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace kelvra {

QWidget* buildModuleScreen(ModuleID module, AppState& app, QWidget* parent)
{
    switch (module) {
    case ModuleID::smart:
        return new SmartView(app, parent);
    case ModuleID::lens:
        // Here and in the cases below, the object taken from AppState is dereferenced unchecked,
        // so it has to exist before the screen is built.
        return new LensView(*app.lens(), module, parent);
    case ModuleID::shredder:
        return new ShredderView(parent);
    case ModuleID::maintenance:
        return new MaintenanceView(*app.maintenance(), accent(module), parent);
    case ModuleID::optimization:
        return new OptimizationView(*app.optimization(), accent(module), {}, parent);
    case ModuleID::uninstaller:
        return new UninstallerView(*app.uninstaller(), accent(module), parent);
    case ModuleID::updater:
        return new UpdaterView(*app.updater(), {}, parent);
    case ModuleID::junk:
    case ModuleID::mail:
    case ModuleID::trash:
    case ModuleID::threats:
    case ModuleID::privacy:
    case ModuleID::extensions:
    case ModuleID::large:
    case ModuleID::duplicates:
        // Unlike the cases above, a missing model is allowed here and leads to the placeholder.
        if (ScanModel* model = app.model(module))
            return new ScanModuleView(*model, parent);
        return new ModulePlaceholder(module, parent);
    // Also catches a module added later without a case, which then shows its description instead
    // of an empty area.
    default:
        return new ModulePlaceholder(module, parent);
    }
}

ModulePlaceholder::ModulePlaceholder(ModuleID module, QWidget* parent) : QWidget(parent), module_(module)
{
    // Gives each module's placeholder its own object name, built from the module's text form.
    setObjectName(QStringLiteral("screen-") + toString(module));
    setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(14);
    // This stretch and the equal one at the end share the spare height, which centres the block
    // vertically.
    column->addStretch(1);
    column->addWidget(new Emblem(module, 120, this), 0, Qt::AlignHCenter);
    auto* heading = new QLabel(title(module), this);
    heading->setObjectName(QStringLiteral("title"));
    heading->setFont(Theme::font(28, QFont::Bold));
    heading->setAlignment(Qt::AlignHCenter);
    column->addWidget(heading, 0, Qt::AlignHCenter);
    auto* text = new QLabel(blurb(module), this);
    text->setFont(Theme::font(14));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignHCenter);
    text->setFixedWidth(460);
    // Font and word wrap have to be set before this, because the height for 460 is computed from
    // them.
    text->setFixedHeight(text->heightForWidth(460));   // all lines, whatever the layout guesses
    QPalette pal = text->palette();
    pal.setColor(QPalette::WindowText, Theme::white(0.75));
    text->setPalette(pal);
    column->addWidget(text, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace kelvra
