#pragma once
// A newer version found for one installed application. latest and link come from the
// network: show them as plain text, never as rich text.

#include "services/InstalledApp.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace kelvra {

struct AppUpdate {
    InstalledApp app;            // as it was checked
    QString latest;              // the newer version for display
    std::optional<QUrl> link;    // the store page; feed results have none
    QString source;              // "App Store" or "Nhà phát triển"

    // One update per application bundle.
    QString id() const { return app.id(); }

    bool operator==(const AppUpdate&) const = default;
};

} // namespace kelvra
