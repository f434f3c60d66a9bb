#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for network tests, plain or over TLS with a
// certificate made for the test. Each request is answered by the handler; one request per
// connection.

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslKey>
#include <QTcpServer>
#include <QUrl>

#include <functional>
#include <memory>

namespace kelvra::test {

struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QList<QByteArray> headers;      // extra header lines, e.g. "Location: ..."
    bool contentLength = true;      // false: the body ends when the connection closes
    qint64 sendOnly = -1;           // >= 0: announce the whole body, send this much, close
    int delayMs = 0;                // wait before answering
    bool never = false;             // never answer
};

inline HttpAnswer reply(int status, const QByteArray& body)
{
    HttpAnswer a;
    a.status = status;
    a.body = body;
    return a;
}

// A self-signed certificate for 127.0.0.1 and its key, made with OpenSSL.
struct TestCredentials {
    QSslCertificate certificate;
    QSslKey key;
    static TestCredentials make();
};

class LocalHttpServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const QByteArray& target)>;

    // Plain HTTP.
    explicit LocalHttpServer(Handler handler);
    // HTTPS with the given credentials.
    LocalHttpServer(Handler handler, const TestCredentials& credentials);
    ~LocalHttpServer() override;

    // http(s)://127.0.0.1:PORT followed by path.
    QUrl url(const QString& path = {}) const;
    // Request targets received so far ("/lookup?bundleId=...").
    const QList<QByteArray>& targets() const { return targets_; }

private:
    void accept();
    void answer(QTcpSocket* socket, const HttpAnswer& a);

    Handler handler_;
    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    QList<QByteArray> targets_;
};

} // namespace kelvra::test
