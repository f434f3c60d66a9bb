/*
 * Checks installed applications for newer versions over HTTP. appStore() and sparkle() each
 * download a body with fetch() and hand it to a pool thread, where fromLookup() or fromFeed()
 * turns it into an AppUpdate or nothing. The settings are the only state the checks share; they
 * sit behind a mutex and are handed out as copies.
 */
#include "services/Updater.h"

#include "services/Appcast.h"
#include "services/Log.h"
#include "services/VersionCompare.h"

#include "engine/Background.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <cmath>
#include <mutex>

namespace kelvra::Updater {
namespace {

// Guards current. It is held just for a copy, never across a request.
std::mutex settingsMutex;
Settings current;

// Encodes the separators too, so a value such as "a&b" becomes "a%26b" and cannot add a parameter
// to the query.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The reply is deleted while its finished signal may still be on the stack (the coroutine
// resumes inside it), so reply and manager go through deleteLater.
struct Request {
    QNetworkAccessManager* manager = new QNetworkAccessManager;
    QPointer<QNetworkReply> reply;
    ~Request()
    {
        if (reply) {
            // The slots connected in fetch() refer to its local variables, so they are cut off
            // before the coroutine frame goes away. deleteLater alone would leave them connected
            // until the event loop runs.
            QObject::disconnect(reply, nullptr, nullptr, nullptr);
            reply->deleteLater();
        }
        manager->deleteLater();
    }
};

} // namespace

Settings settings()
{
    std::lock_guard g(settingsMutex);
    return current;
}

void setSettings(const Settings& settings)
{
    std::lock_guard g(settingsMutex);
    current = settings;
}

QUrl lookupUrl(const QString& bundleId, const QLocale& locale)
{
    QUrl url = settings().lookupService;
    // Trailing slashes are cut before appending: "/api//" becomes "/api/lookup", and an empty path
    // becomes "/lookup".
    QString path = url.path();
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    url.setPath(path + QStringLiteral("/lookup"));
    QString country = QStringLiteral("US");
    if (locale.territory() != QLocale::AnyTerritory && locale.language() != QLocale::C) {
        const QString code = QLocale::territoryToCode(locale.territory());
        if (!code.isEmpty())
            country = code;
    }
    // The values are percent-encoded already, so strict mode takes the query as written instead of
    // trying to correct it.
    url.setQuery(QStringLiteral("bundleId=") + encoded(bundleId) + QStringLiteral("&entity=macSoftware&country=")
                     + encoded(country),
                 QUrl::StrictMode);
    return url;
}

QCoro::Task<std::optional<QByteArray>> fetch(QUrl url)
{
    // One copy for the whole request: a setSettings() call while it runs does not change its
    // limits.
    const Settings s = settings();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);

    Request r;
    r.reply = r.manager->get(request);
    QNetworkReply* reply = r.reply;
    QByteArray body;
    bool tooLarge = false;
    auto refuse = [&] {
        // Set before abort(), which can emit finished and resume the coroutine at once; the check
        // after co_await must already see the flag.
        tooLarge = true;
        reply->abort();
    };
    // Read as it arrives, so an oversized answer is dropped early instead of buffered.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [&] {
        // The announced length only allows an earlier refusal. An answer without one is caught by
        // the count of bytes in the next handler.
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > s.maxBody)
            refuse();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (tooLarge)
            return;
        // Reads at most one byte beyond the limit, which is enough to prove the excess: with a
        // limit of 10 and 8 bytes held, up to 3 are read, and a size of 11 refuses the answer.
        body += reply->read(s.maxBody + 1 - body.size());
        if (body.size() > s.maxBody)
            refuse();
    });
    // Covers the request from start to end, not just idle time. The reply is the context object,
    // so the timer's call is dropped if the reply is deleted first. A time-out shows up as an
    // ordinary error below.
    QTimer::singleShot(s.timeout, reply, [reply] { reply->abort(); });

    co_await reply;

    // The address is logged without its query, which names the application asked about.
    const QString where = url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    // tooLarge is tested on its own so that the log names the size rather than the cancellation
    // that abort() reports.
    if (tooLarge || reply->error() != QNetworkReply::NoError) {
        qCWarning(lcServices) << "update request failed:" << where
                              << (tooLarge ? QStringLiteral("answer too large") : reply->errorString());
        co_return std::nullopt;
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid() || status.toInt() != 200) {
        qCWarning(lcServices) << "update request failed:" << where << "status" << status.toInt();
        co_return std::nullopt;
    }
    // Takes what is still in the reply's buffer after the last readyRead, under the same limit.
    body += reply->read(s.maxBody + 1 - body.size());
    if (body.size() > s.maxBody) {
        qCWarning(lcServices) << "update request failed:" << where << "answer too large";
        co_return std::nullopt;
    }
    co_return body;
}

std::optional<AppUpdate> fromLookup(const InstalledApp& app, const QByteArray& json, const QString& storeHost)
{
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        qCWarning(lcServices) << "update lookup answer is not a JSON object:" << error.errorString();
        return std::nullopt;
    }
    const QJsonValue results = doc.object().value(QLatin1String("results"));
    if (!results.isArray())
        return std::nullopt;
    const QJsonArray list = results.toArray();
    for (const QJsonValue& v : list)
        if (!v.isObject())
            return std::nullopt;   // a list of answers or nothing
    // The first "mac-software" entry decides. If its version is missing or not newer, the answer
    // is no update, and later entries are not considered.
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        const QJsonValue kind = o.value(QLatin1String("kind"));
        if (!kind.isString() || kind.toString() != QLatin1String("mac-software"))
            continue;
        const QJsonValue version = o.value(QLatin1String("version"));
        if (!version.isString() || !isNewerVersion(version.toString(), app.version))
            return std::nullopt;
        AppUpdate update;
        update.app = app;
        update.latest = version.toString();
        update.source = QStringLiteral("App Store");
        const QJsonValue track = o.value(QLatin1String("trackId"));
        // A trackId that is not a number becomes -1 and fails the range test. Above 2^53
        // neighbouring whole numbers share one double, so the id could name another application's
        // page.
        const double id = track.toDouble(-1);
        // JSON numbers are doubles: only whole ones within exact range name a page.
        if (track.isDouble() && id >= 0 && id <= 9007199254740992.0 && std::floor(id) == id) {
            QUrl link;
            link.setScheme(QStringLiteral("macappstore"));
            link.setHost(storeHost);
            link.setPath(QStringLiteral("/app/id") + QString::number(qint64(id)));
            // The link is optional: with a trackId of 1.5 the update is still returned, only
            // without a link.
            if (link.isValid())
                update.link = link;
        }
        return update;
    }
    return std::nullopt;
}

std::optional<AppUpdate> fromFeed(const InstalledApp& app, const QByteArray& xml)
{
    const auto release = Appcast::latest(xml);
    // The build decides, while the version is what gets reported: build 205 against an installed
    // 204 is an update even if both carry the same version text.
    if (!release || !isNewerVersion(release->build, app.build))
        return std::nullopt;
    AppUpdate update;
    update.app = app;
    update.latest = release->version;
    update.source = QStringLiteral("Nhà phát triển");
    return update;
}

// app is taken by value because the coroutine still needs it after co_await, when a caller's
// reference may be gone.
QCoro::Task<std::optional<AppUpdate>> appStore(InstalledApp app)
{
    const QString host = settings().storeHost;
    const auto body = co_await fetch(lookupUrl(app.bundleID));
    if (!body)
        co_return std::nullopt;
    // Parsed on the thread pool: a body may be megabytes. A named job: GCC 12 mis-destroys
    // captures that live inside a co_await expression.
    const auto job = [app, json = *body, host] { return fromLookup(app, json, host); };
    auto looking = inBackground(job);
    std::optional<AppUpdate> update = co_await looking;
    co_return update;
}

QCoro::Task<std::optional<AppUpdate>> sparkle(InstalledApp app, QUrl feed)
{
    // A feed in the clear could be rewritten on the way to announce any version.
    if (feed.scheme() != QLatin1String("https")) {
        qCWarning(lcServices) << "update feed skipped, its address is not https:" << feed.toString(QUrl::RemoveUserInfo);
        co_return std::nullopt;
    }
    const auto body = co_await fetch(feed);
    if (!body)
        co_return std::nullopt;
    const auto job = [app, xml = *body] { return fromFeed(app, xml); };
    auto looking = inBackground(job);
    std::optional<AppUpdate> update = co_await looking;
    co_return update;
}

} // namespace kelvra::Updater
