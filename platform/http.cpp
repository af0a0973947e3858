/*
 * Runs one bounded GET and returns the body only if every check passes. The address is vetted
 * first, then a worker thread drives the request with its own event loop while the caller blocks
 * in wait(). The worker uses the caller's variables by reference, which holds because that wait
 * ends only after the worker does.
 */
#include "platform/http.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>
#include <QTimer>
#include <QUrl>

namespace platform {

bool AddressAllowed(const QString& address)
{
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == "https")
        return true;
    if (url.scheme() != "http")
        return false;
    // A host that is not a literal address gives a null QHostAddress, so names other than
    // localhost fail without a lookup.
    const QHostAddress host(url.host());
    return url.host() == "localhost" || (!host.isNull() && host.isLoopback());
}

std::optional<QByteArray> FetchSmallText(const QString& address, const SmallFetchLimits& limits)
{
    const bool plainHttp = limits.AllowPlainHttp && QUrl(address).scheme() == "http" && !QUrl(address).host().isEmpty();
    if (!AddressAllowed(address) && !plainHttp)
        return std::nullopt;
    std::optional<QByteArray> result;
    // The program's one thread waits here as it would on a blocking read; the worker touches
    // nothing but its own network objects.
    QThread* worker = QThread::create([&] {
        QNetworkAccessManager manager;
        QNetworkRequest request{QUrl(address)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        request.setTransferTimeout(limits.TimeoutMs);
        request.setHeader(QNetworkRequest::UserAgentHeader, "Corvane");
        QNetworkReply* reply = manager.get(request);
        QByteArray body;
        bool tooLong = false;
        QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
            // Reads one byte past the limit to expose excess: with MaxBytes 100 and 90 held, at
            // most 11 are read, and 101 means too long.
            body += reply->read(limits.MaxBytes + 1 - body.size());
            if (body.size() > limits.MaxBytes) {
                tooLong = true;
                reply->abort();
            }
        });
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        // The transfer timeout restarts whenever bytes move; this timer caps the whole request.
        QObject::connect(&guard, &QTimer::timeout, reply, &QNetworkReply::abort);
        guard.start(limits.TimeoutMs);
        if (!reply->isFinished())
            loop.exec();
        if (!tooLong && body.size() <= limits.MaxBytes)
            body += reply->read(limits.MaxBytes + 1 - body.size());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (!tooLong && reply->error() == QNetworkReply::NoError && status == 200 && body.size() <= limits.MaxBytes)
            result = body;
        // Deleted while the locals its handlers refer to still exist; left to the manager, it
        // would outlive them.
        delete reply;
    });
    worker->start();
    worker->wait();
    delete worker;
    return result;
}

} // namespace platform
