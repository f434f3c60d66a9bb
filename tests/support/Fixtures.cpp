#include "support/Fixtures.h"

#include <QProcess>
#include <QString>

namespace kelvra::test {

bool unpackFixture(const std::string& name, const std::filesystem::path& into)
{
    const std::filesystem::path archive = std::filesystem::path(KELVRA_FIXTURES_DIR) / name;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(archive, ec))
        return false;
    std::filesystem::create_directories(into, ec);
    QProcess tar;
    tar.start(QStringLiteral("tar"), {QStringLiteral("-xzf"), QString::fromStdString(archive.native()),
                                      QStringLiteral("-C"), QString::fromStdString(into.native()),
                                      QStringLiteral("--strip-components=1"), QStringLiteral("--no-same-owner")});
    return tar.waitForFinished(60'000) && tar.exitStatus() == QProcess::NormalExit && tar.exitCode() == 0;
}

} // namespace kelvra::test
