#include "platform/Log.h"

namespace kelvra {
// Only critical messages by default: a user's report turns the warnings on.
Q_LOGGING_CATEGORY(lcPlatform, "kelvra.platform", QtCriticalMsg)
}
