#pragma once
// The logging category of the models, "kelvra.models". Like every kelvra.* category it is quiet
// unless asked for: QT_LOGGING_RULES="kelvra.*=true" shows its warnings.

#include <QLoggingCategory>

namespace kelvra {
Q_DECLARE_LOGGING_CATEGORY(lcModels)
}
