// The packet frame: what goes on the wire at each level, how a received text is cut into
// packets, and the small numbering and address helpers.
#include "online/packet.h"

#include <gtest/gtest.h>

namespace {

using namespace online;

TEST(Frame, EachLevelAddsItsPartsAsTheWireCarriesThem)
{
    // Levels 0 and 1 carry no sequence number, so the seq column has no effect there. Level 2 puts
    // the number and "%" before the code, and levels 3 and 4 also close the packet with the line
    // end. An empty payload still keeps its "=".
    struct Row {
        int level, seq;
        const char* code;
        const char* payload;
        const char* wire;
    } rows[] = {
        {0, 0, "xL", "4%Ann", "~M5/xL=4%Ann"},
        {1, 0, "MA", "TRUE", "~M5/MA=TRUE"},
        {2, 3, "OR", "DS402", "~M5/3%OR=DS402"},
        {3, 9, "CV", "hello", "~M5/9%CV=hello\r\n"},
        {4, 7, "xR", "7", "~M5/7%xR=7\r\n"},
        {4, 1, "PF", "", "~M5/1%PF=\r\n"},
    };
    for (const Row& r : rows)
        EXPECT_EQ(FramePacket(r.level, r.seq, r.code, r.payload, kCrLf), r.wire) << r.wire;
}

TEST(Frame, PayloadsCannotCarryTheLinkIdOrEndAPacketEarly)
{
    // A space goes inside the id, so a reader looking for "~M5" finds no packet start in the
    // middle of a payload.
    EXPECT_EQ(SafePayload("see ~M5 here", 1), "see ~M 5 here");
    // Cutting the id out of "~M~M55" would join the "~M" before it to the "5" after it and make a
    // new id, so the result is searched again.
    EXPECT_EQ(SafePayload("~M~M55", 0).contains("~M5"), false);
    // A level 2 packet has no line end to close it, so a line break may stay in the payload. At
    // level 3 it would end the packet early.
    EXPECT_EQ(SafePayload("two\r\nlines", 2), "two\r\nlines");
    EXPECT_EQ(SafePayload("two\r\nlines", 3), "twolines");
}

TEST(Frame, SequenceNumbersWrapFromNineToOne)
{
    // 0 comes before the first packet only; the cycle itself runs from 1 to 9, which keeps the
    // number to one digit.
    EXPECT_EQ(IPNextPacketSeq(0), 1);
    EXPECT_EQ(IPNextPacketSeq(8), 9);
    EXPECT_EQ(IPNextPacketSeq(9), 1);
    EXPECT_EQ(IPPrevPacketSeq(1), 9);
    EXPECT_EQ(IPPrevPacketSeq(5), 4);
}

TEST(Frame, RepeatedCopiesOfTheFirstPacketAreStripped)
{
    const QString p = "~M5/4%OR=DS402\r\n";
    const QString q = "~M5/5%MA=TRUE\r\n";
    EXPECT_EQ(IPDupStrip(p + p + p, kCrLf), p);
    EXPECT_EQ(IPDupStrip(p + p + q, kCrLf), p + q);
    EXPECT_EQ(IPDupStrip(p + q + q, kCrLf), p + q + q) << "only leading copies go";
    EXPECT_EQ(IPDupStrip(p + "~M5/4%OR", kCrLf), p + "~M5/4%OR") << "an unfinished copy stays";
}

TEST(Frame, AReadTakesOnePacketAndKeepsTheRest)
{
    // With no line end at this level, the first packet stops where the next link id begins, and
    // Rest starts with that id.
    PacketRead r = ReadPacket("~M5/MA=TRUE~M5/OR=DS140");
    EXPECT_EQ(r.Code, "MA");
    EXPECT_EQ(r.Payload, "TRUE");
    EXPECT_FALSE(r.Numbered);
    EXPECT_EQ(r.Rest, "~M5/OR=DS140");

    r = ReadPacket("~M5/7%xR=7");
    EXPECT_TRUE(r.Numbered);
    EXPECT_EQ(r.Seq, 7);
    EXPECT_EQ(r.Code, "xR");

    r = ReadPacket("~M5/x%OR=DS140");
    // Numbered tells only that a "%" was there, so Seq has to be checked for -1 as well.
    EXPECT_TRUE(r.Numbered);
    EXPECT_EQ(r.Seq, -1) << "a non-digit before % is no number";

    // Only the first "=" divides code from payload.
    r = ReadPacket("~M5/CV=a=b=c");
    EXPECT_EQ(r.Payload, "a=b=c");
}

TEST(Frame, EveryPassEatsTextSoAReaderAlwaysFinishes)
{
    for (const QString text : {QString("~M5"), QString("~M5~M5~M5"), QString("~M5/"), QString("~M5=~M5=")}) {
        QString rest = text;
        int passes = 0;
        // The cap of 100 passes ends the loop even if Rest stops shrinking.
        while (!rest.isEmpty() && passes < 100) {
            const QString before = rest;
            rest = ReadPacket(rest).Rest;
            EXPECT_LT(rest.size(), before.size()) << text.toStdString();
            ++passes;
        }
        EXPECT_TRUE(rest.isEmpty()) << text.toStdString();
    }
}

TEST(Frame, AddressTextsDecode)
{
    // In the filed form "d" stands for a dot and "c" for the colon before the port. A port that is
    // missing, malformed or above 65535 gives -1 but leaves the host usable, while a name in place
    // of a numeric address gives an empty host.
    struct Row {
        const char* text;
        const char* host;
        int port;
    } rows[] = {
        {"192d168d1d5c54001", "192.168.1.5", 54001},
        {"10.0.0.2:6000", "10.0.0.2", 6000},
        {"10.0.0.2:60a", "10.0.0.2", -1},
        {"10.0.0.2", "10.0.0.2", -1},
        {"host.example", "", -1},
        {"127.0.0.1:99999", "127.0.0.1", -1},
        {"127.0.0.1:123456", "127.0.0.1", -1}, // too long to be a port
    };
    for (const Row& r : rows) {
        const DecodedAddress a = DecodeFiledAddress(r.text);
        EXPECT_EQ(a.Host, r.host) << r.text;
        EXPECT_EQ(a.Port, r.port) << r.text;
    }
}

TEST(Frame, OnlyPlainDigitsAreNumbers)
{
    double v = 0;
    // A double holds every whole number of 15 digits exactly; the 17-digit text below is refused.
    EXPECT_TRUE(ReadWholeNumber("1234567", v, 15));
    EXPECT_EQ(v, 1234567);
    for (const char* bad : {"", "-1", "1.5", "1e5", " 1", "12345678901234567"})
        EXPECT_FALSE(ReadWholeNumber(bad, v, 15)) << bad;
}

} // namespace
