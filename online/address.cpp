/*
 * Finds the machine's local and public addresses and chooses the one to publish, leaving the
 * results in Link.Options. GetIPAddresses drives the work: the local address comes from the host
 * name, the public one from echo pages that are downloaded to a file, searched by ExtractIPs and
 * checked by IsIP. The text "X" stands for a public address that is not known. A public result,
 * "X" included, is kept for three minutes before it is looked up again.
 */
#include "online/address.h"

#include "online/link.h"
#include "online/state.h"
#include "platform/clock.h"
#include "platform/http.h"
#include "platform/sockets.h"
#include "shell/error.h"
#include "shell/state.h"

#include <QFile>

namespace online {

namespace {

constexpr quint32 kPublicRecheckMs = 180000;
constexpr qint64 kPageMaxBytes = 64 * 1024;
constexpr int kPageTimeoutMs = 5000;
int g_pageWaitForTests = 0;
constexpr char kNoAddress[] = "255.255.255.255";

bool DigitOrDot(QChar c)
{
    return c == '.' || (c >= '0' && c <= '9');
}

} // namespace

void GetIPAddresses()
{
    shell::Trap("Getpublicip:GetIPAddresses", [] {
        auto& o = Link.Options;
        // The count wraps like a 32-bit tick count; the difference is taken modulo 2^32.
        const quint32 now = quint32(platform::TickCount());
        // A check time of 0 means no check yet. Across a wrap the test still works: a last check
        // at 4294967000 and a present count of 200000 give 200296, which is over the limit.
        if (o.PublicIPCheckTime == 0 || quint32(now - o.PublicIPCheckTime) > kPublicRecheckMs) {
            o.PublicIPCheckTime = now;
            o.PublicIPAddress.clear();
        }
        o.LocalIPAddress = WS_AddrToIP(WS_GetLocalHostName());
        // A host name kept on loopback (127.0.1.1 in the hosts file) says nothing to a partner:
        // the machine's own interface address does.
        if (o.LocalIPAddress.startsWith("127."))
            o.LocalIPAddress = platform::LocalAddress();
        // Since "X" is not empty, a failed lookup also waits for the next recheck instead of
        // fetching the pages on each call.
        if (o.PublicIPAddress.isEmpty())
            o.PublicIPAddress = ViaLAN() ? GetPublicIP() : QString("X");
        // The flag is -1 for true and 0 for false. With the public address unknown it is -1, so
        // the local address is published.
        o.SingleIPAddress = (o.LocalIPAddress == o.PublicIPAddress || o.PublicIPAddress == "X") ? -1 : 0;
        o.PublishAddress = o.SingleIPAddress ? o.LocalIPAddress : o.PublicIPAddress;
    });
}

bool ViaLAN()
{
    return platform::OnLocalNetwork();
}

// Tries the echo pages in order and stops at the first that yields a valid address. The return
// inside the lambda leaves only the lambda; the result set before it is what the function gives
// back.
QString GetPublicIP()
{
    QString result = "X";
    shell::Trap("Getpublicip:GetPublicIP", [&] {
        const QString path = shell::App.MakerFolder + "/ip.txt";
        for (const QString& page : Link.Options.EchoPages) {
            QFile::remove(path);
            if (!DownloadFile(page, path))
                continue;
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString found = ExtractIPs(QString::fromLatin1(file.readAll()));
            if (IsIP(found)) {
                result = found;
                return;
            }
        }
    });
    return result;
}

bool DownloadFile(const QString& address, const QString& path)
{
    return shell::Trap("Getpublicip:DownloadFile", [&]() -> bool {
        platform::SmallFetchLimits limits;
        limits.MaxBytes = kPageMaxBytes;
        limits.TimeoutMs = g_pageWaitForTests > 0 ? g_pageWaitForTests : kPageTimeoutMs;
        const std::optional<QByteArray> body = platform::FetchSmallText(address, limits);
        if (!body)
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        // A short write counts as failure, so the caller does not read a page that was cut off.
        return file.write(*body) == body->size();
    }, address, path);
}

QString ExtractIPs(const QString& text)
{
    qsizetype p = text.indexOf('.') + 1; // 1-based, 0 none
    while (p > 0) {
        const int b = NextNonNumBack(text, int(p));
        if (b < 1)
            return {};
        const int f = NextNonNumFor(text, int(p));
        if (f < 1)
            return {};
        const QString candidate = text.mid(b, f - b - 1);
        if (IsIP(candidate))
            return candidate;
        // The search resumes at the character that ended the candidate, so the same dots are not
        // tried twice.
        p = text.indexOf('.', f - 1) + 1;
    }
    return {};
}

void SetPageWaitForTests(int milliseconds)
{
    g_pageWaitForTests = milliseconds;
}

bool IsIP(const QString& text)
{
    const QStringList parts = text.split('.');
    if (parts.size() != 4)
        return false;
    for (const QString& part : parts) {
        if (part.isEmpty())
            return false;
        int value = 0;
        for (const QChar c : part) {
            if (c < '0' || c > '9')
                return false;
            value = value * 10 + (c.unicode() - '0');
            // Testing after each digit keeps value from overflowing on a long run of digits: it
            // can reach 2559 at most before the return.
            if (value > 255)
                return false;
        }
    }
    return true;
}

int NextNonNumBack(const QString& text, int start)
{
    // A start beyond the text is pulled back to its last character, and an empty text gives 0.
    for (int i = std::min<int>(start, int(text.size())); i >= 1; --i)
        if (!DigitOrDot(text.at(i - 1)))
            return i;
    return 0;
}

int NextNonNumFor(const QString& text, int start)
{
    for (int i = std::max(start, 1); i <= text.size(); ++i)
        if (!DigitOrDot(text.at(i - 1)))
            return i;
    return 0;
}

QString WS_GetLocalHostName()
{
    return platform::LocalHostName();
}

quint32 WS_GetHostByNameAlias(const QString& name)
{
    return platform::HostAddressNumber(name);
}

QString WS_GetAscIP(quint32 address)
{
    const QString text = platform::DottedAddress(address);
    // An address that cannot be turned into text becomes the kNoAddress placeholder, so callers do
    // not get an empty string.
    return text.isEmpty() ? QString(kNoAddress) : text.left(32);
}

QString WS_AddrToIP(const QString& name)
{
    return WS_GetAscIP(WS_GetHostByNameAlias(name));
}

} // namespace online
