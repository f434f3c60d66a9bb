#include "platform/Elevation.h"

namespace kelvra::Platform {

ElevatedCommand elevatedCommand(const char* command, const std::string& tool)
{
    // Without a graphical agent pkexec would otherwise ask on the terminal it was started
    // from, where nobody answers.
    return {tool.empty() ? std::string("/usr/bin/pkexec") : tool,
            {"--disable-internal-agent", "/bin/sh", "-c", command}};
}

const char* elevationToolName()
{
    return "pkexec";
}

bool elevationRefused(int status)
{
    return status == elevationDismissed || status == 127;
}

bool noElevationAgent(int status, const QString& output)
{
    return status == 127 && output.contains(QLatin1String("No authentication agent found"));
}

} // namespace kelvra::Platform
