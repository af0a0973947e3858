#pragma once
// The frame of a packet on the game link, with no socket: building, reading and the small
// numbering helpers. Everything here is pure text work so the peer and the tests can pin it.
#include <QString>
#include <QtGlobal>

namespace online {

inline constexpr char kLinkId[] = "~M5";
inline constexpr char kCrLf[] = "\r\n";
// A peer's payload longer than this is not a packet of ours; a chat line is shown cut to 500.
inline constexpr int kMaxPayload = 2000;
inline constexpr int kMaxShownText = 500;
// Text held for an unfinished packet beyond this is a flood, not a packet.
inline constexpr int kMaxHeldText = 65536;

qint16 IPNextPacketSeq(qint16 n);
qint16 IPPrevPacketSeq(qint16 n);
// What may travel as a payload: "~M5" would read as the start of the next packet, so it is
// written "~M 5"; from level 3 the terminator's characters would end the packet early.
QString SafePayload(const QString& payload, int level);
// The whole packet as it goes on the wire; seq is used from level 2.
QString FramePacket(int level, int seq, const QString& code, const QString& payload, const QString& terminator);
// The text without leading repeated copies of its first packet.
QString IPDupStrip(const QString& text, const QString& terminator);

// One packet read from the front of a received text.
struct PacketRead {
    QString Code;
    QString Payload;
    bool Numbered = false; // "%" at character 6
    int Seq = -1;          // the digit before "%", -1 when it is not a digit
    QString Rest;          // the text of the following packets, for the next pass
};
// Reads the packet at the front; Rest is always shorter than the text.
PacketRead ReadPacket(const QString& text);

// An address text (digits with "." or "d", then ":" or "c" and a port) decoded; host empty
// when the text is not an address, port -1 when it carries none.
struct DecodedAddress {
    QString Host;
    qint32 Port = -1;
};
DecodedAddress DecodeFiledAddress(const QString& text);

// A decimal number of digits only (no sign, no point); false for anything else.
bool ReadWholeNumber(const QString& text, double& value, int maxDigits);

} // namespace online
