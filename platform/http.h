#pragma once
// Reading one small text from a web server, strictly: HTTPS (plain HTTP only to this machine),
// status 200 with no redirect, a size limit and a time limit. Anything else is no answer.
#include <QByteArray>
#include <QString>
#include <optional>

namespace platform {

struct SmallFetchLimits {
    qint64 MaxBytes = 100;
    int TimeoutMs = 10000;
    // Plain HTTP to any host: for pages whose text is only read, never run or trusted further.
    bool AllowPlainHttp = false;
};

// The body of the address, or nullopt. Blocks the calling thread without running its events
// (the read runs on a worker thread of its own).
std::optional<QByteArray> FetchSmallText(const QString& address, const SmallFetchLimits& limits = {});

// Whether an address may be read at all: https, or http to a loopback host.
bool AddressAllowed(const QString& address);

} // namespace platform
