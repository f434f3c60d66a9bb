/*
 * Sets both process-wide cancellations, at once or on aboutToQuit.
 */
#include "engine/Shutdown.h"

#include "engine/ScanContext.h"
#include "engine/Shell.h"

#include <QCoreApplication>

namespace kelvra {

void stopAllWork()
{
    ScanContext::cancelAll();
    Shell::stopAll();
}

void stopAllWorkAtQuit()
{
    // Connects nothing while no application object exists, so call it after creating one.
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, &stopAllWork);
}

} // namespace kelvra
