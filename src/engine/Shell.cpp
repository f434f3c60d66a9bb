// Placeholder until the command runner lands.
#include "engine/Shell.h"

namespace kelvra::Shell {
Result run(const QString&, const QStringList&) { return {-1, QStringLiteral("not implemented")}; }
Result runAsAdmin(FixedCommand) { return {-1, QStringLiteral("not implemented")}; }
} // namespace kelvra::Shell
