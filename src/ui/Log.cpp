#include "ui/Log.h"

namespace kelvra {
// Only critical messages by default: a user's report turns the warnings on.
Q_LOGGING_CATEGORY(lcUi, "kelvra.ui", QtCriticalMsg)
}
