/*
 * Answers HTTP requests on a loopback port and makes the self-signed certificate that the TLS
 * variant presents. Both constructors leave the server listening, so url() works straight after
 * construction. From then on the event loop drives everything: accept() gathers a connection's
 * bytes until the header ends, notes the target in targets_, asks the handler, and passes the
 * result to answer() at once or after a delay. The thread that made the server must therefore keep
 * its event loop running.
 */
#include "support/LocalHttpServer.h"

#include <QSslConfiguration>
#include <QSslServer>
#include <QSslSocket>
#include <QTimer>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace kelvra::test {
namespace {

// The pointer leads into the BIO's own buffer; QByteArray copies the bytes, so the result stays
// valid after BIO_free.
QByteArray pem(BIO* bio)
{
    char* data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(n));
}

// The context names cert as both issuer and subject, as fits a self-signed certificate.
// X509_add_ext stores a copy at the end of the list (-1), so ext is still freed here.
void addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        throw std::runtime_error("certificate extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

// The order matters: the key identifier is hashed from the public key, so that must be set before
// the extensions.
TestCredentials TestCredentials::make()
{
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert)
        throw std::runtime_error("no key");
    // Versions count from zero: 2 means X.509 v3, the first that allows extensions.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    // Valid from an hour ago until a day from now, in seconds.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    addExtension(cert, NID_basic_constraints, "critical,CA:TRUE");
    addExtension(cert, NID_subject_key_identifier, "hash");
    // Clients that connect by address check it against an IP entry here.
    addExtension(cert, NID_subject_alt_name, "IP:127.0.0.1");
    // The signature covers every field and extension, so nothing in cert may change after this.
    X509_sign(cert, key, EVP_sha256());

    BIO* certBio = BIO_new(BIO_s_mem());
    BIO* keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    TestCredentials out{QSslCertificate(pem(certBio), QSsl::Pem), QSslKey(pem(keyBio), QSsl::Ec, QSsl::Pem)};
    BIO_free(certBio);
    BIO_free(keyBio);
    X509_free(cert);
    EVP_PKEY_free(key);
    if (out.certificate.isNull() || out.key.isNull())
        throw std::runtime_error("credentials not readable");
    return out;
}

LocalHttpServer::LocalHttpServer(Handler handler) : handler_(std::move(handler)), server_(new QTcpServer)
{
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::accept);
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen");
}

// The TLS configuration must be in place before connections arrive. QSslServer queues a socket
// only once its handshake is done, which is what pendingConnectionAvailable reports.
LocalHttpServer::LocalHttpServer(Handler handler, const TestCredentials& credentials)
    : handler_(std::move(handler)), tls_(true)
{
    auto* ssl = new QSslServer;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setLocalCertificate(credentials.certificate);
    config.setPrivateKey(credentials.key);
    config.setPeerVerifyMode(QSslSocket::VerifyNone);
    ssl->setSslConfiguration(config);
    server_.reset(ssl);
    connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, &LocalHttpServer::accept);
    if (!server_->listen(QHostAddress::LocalHost, 0))
        throw std::runtime_error("cannot listen");
}

LocalHttpServer::~LocalHttpServer() = default;

// A path that isn't empty must start with "/", or the URL is invalid. A "?" in it is encoded as
// "%3F", so a query has to be set on the result.
QUrl LocalHttpServer::url(const QString& path) const
{
    QUrl u;
    u.setScheme(tls_ ? "https" : "http");
    u.setHost("127.0.0.1");
    u.setPort(server_->serverPort());
    u.setPath(path);
    return u;
}

void LocalHttpServer::accept()
{
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        socket->setParent(this);
        struct State {
            QByteArray data;
            bool answered = false;
        };
        // The lambda is copied into the connection and also called directly below; the shared
        // state gives both the same buffer and flag.
        auto state = std::make_shared<State>();
        auto take = [this, socket, state] {
            if (state->answered)
                return;
            state->data += socket->readAll();
            // A header may come in pieces, which add up in data until the blank line is found. A
            // request body is not waited for.
            const qsizetype end = state->data.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            state->answered = true;
            // "GET /a?b=1 HTTP/1.1" gives the target "/a?b=1"; a line without a second word gives
            // an empty target, which the handler still gets.
            const QList<QByteArray> line = state->data.left(state->data.indexOf("\r\n")).split(' ');
            const QByteArray target = line.size() >= 2 ? line[1] : QByteArray();
            targets_ << target;
            const HttpAnswer a = handler_(target);
            if (a.never)
                return;
            // With socket as the timer's context, the delayed answer is dropped if the socket is
            // deleted first.
            if (a.delayMs > 0)
                QTimer::singleShot(a.delayMs, socket, [this, socket, a] { answer(socket, a); });
            else
                answer(socket, a);
        };
        connect(socket, &QTcpSocket::readyRead, socket, take);
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        take();   // data that came before the connection above
    }
}

// Content-Length states the whole body even when sendOnly cuts it: 10 bytes with sendOnly 4
// announces 10, sends 4 and closes, so the client sees a broken transfer.
void LocalHttpServer::answer(QTcpSocket* socket, const HttpAnswer& a)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reason(a.status) + "\r\n";
    head += "Connection: close\r\n";
    if (a.contentLength)
        head += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
    for (const QByteArray& h : a.headers)
        head += h + "\r\n";
    head += "\r\n";
    socket->write(head);
    socket->write(a.sendOnly >= 0 ? a.body.left(a.sendOnly) : a.body);
    socket->disconnectFromHost();   // after the written data has gone out
}

} // namespace kelvra::test
