/*
 * Builds the text of a link packet from its parts and takes received text apart again. SafePayload
 * has to come before FramePacket, which inserts the payload as it is. On the way in, IPDupStrip
 * drops leading repeats and ReadPacket takes one packet at a time, handing back the remainder in
 * Rest. No function keeps state between calls.
 */
#include "online/packet.h"

#include <cmath>

namespace online {

qint16 IPNextPacketSeq(qint16 n)
{
    // The numbers run from 1 to 9 and skip 0 on the wrap: 9 gives 1, and so does a starting 0.
    return n >= 9 ? 1 : qint16(n + 1);
}

qint16 IPPrevPacketSeq(qint16 n)
{
    return n <= 1 ? 9 : qint16(n - 1);
}

QString SafePayload(const QString& payload, int level)
{
    QString text = payload;
    // Line breaks go first: taking the break out of "~M\r5" forms a new "~M5", which the loop
    // below must still see.
    if (level >= 3) {
        text.remove('\r');
        text.remove('\n');
    }
    // Repeated until none is left: "~M~M55" would otherwise leave one behind.
    while (text.contains(kLinkId))
        text.replace(kLinkId, "~M 5");
    return text;
}

QString FramePacket(int level, int seq, const QString& code, const QString& payload, const QString& terminator)
{
    // Level 1 gives "~M5/AB=hi", level 2 with seq 3 gives "~M5/3%AB=hi". seq must be a single
    // digit, as ReadPacket looks for "%" at index 5 only.
    QString text = QString(kLinkId) + "/";
    if (level >= 2)
        text += QString::number(seq) + "%";
    text += code + "=" + payload;
    if (level >= 3)
        text += terminator;
    return text;
}

QString IPDupStrip(const QString& text, const QString& terminator)
{
    // With ";" as terminator, "A;A;B;" becomes "A;B;". A repeat counts only once its own
    // terminator has arrived, so "A;A" stays whole.
    QString t = text;
    const int l = int(terminator.size());
    if (l == 0)
        return t;
    for (;;) {
        const int p = int(t.indexOf(terminator));
        if (p < 0)
            break;
        const int first = p + l; // the first packet with its terminator
        if (t.indexOf(terminator, first) < 0)
            break;
        if (t.mid(first, first) != t.left(first))
            break;
        t.remove(0, first);
    }
    return t;
}

PacketRead ReadPacket(const QString& text)
{
    PacketRead r;
    // The next packet starts at the next link id after this one's own; the search starts past
    // the id so every pass eats at least its three characters.
    const int next = int(text.indexOf(kLinkId, 3));
    const QString packet = next > 0 ? text.left(next) : text;
    r.Rest = next > 0 ? text.mid(next) : QString();
    r.Numbered = packet.size() > 5 && packet.at(5) == '%';
    if (r.Numbered) {
        r.Code = packet.mid(6, 2);
        const QChar digit = packet.at(4);
        r.Seq = digit >= '1' && digit <= '9' ? digit.digitValue() : -1;
    } else {
        r.Code = packet.mid(4, 2);
    }
    const int eq = int(packet.indexOf('='));
    r.Payload = eq >= 0 ? packet.mid(eq + 1) : packet;
    return r;
}

DecodedAddress DecodeFiledAddress(const QString& text)
{
    DecodedAddress a;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && c.unicode() < 128) {
            a.Host += c;
        } else if (c == '.' || c == 'd') {
            a.Host += '.';
        } else if (c == 'c' || c == ':') {
            QString port;
            int j = i + 1;
            while (j < text.size() && text.at(j).unicode() < 128 && text.at(j).isDigit())
                port += text.at(j++);
            // A port followed by anything else is no port.
            if (j < text.size())
                port.clear();
            bool ok = false;
            const qint32 number = port.size() <= 5 ? port.toInt(&ok) : 0;
            if (ok && number >= 0 && number <= 65535)
                a.Port = number;
            break;
        } else {
            a.Host.clear();
            break;
        }
    }
    return a;
}

// value is written only on success, so what the caller held survives a bad text.
bool ReadWholeNumber(const QString& text, double& value, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    double v = 0;
    for (const QChar c : text) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    value = v;
    return true;
}

} // namespace online
