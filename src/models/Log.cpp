#include "models/Log.h"

namespace kelvra {
// Only critical messages by default: a user's report turns the warnings on.
Q_LOGGING_CATEGORY(lcModels, "kelvra.models", QtCriticalMsg)
}
