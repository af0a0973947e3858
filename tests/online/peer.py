#!/usr/bin/env python3
"""A partner of our own for the game link: speaks the link at levels 0 to 4, says hello as host
or guest, agrees the rule mask, deals the first deal from the pinned shuffle and plays it with
the first legal card, and chats. Standard library only.

Every line of the wire is written to --log as "<" (received) or ">" (sent) and the exact text
with CR and LF shown as \\r and \\n, so a test can compare the conversation byte for byte.
"""
import argparse
import select
import socket
import struct
import sys
import time

LINK_ID = "~M5"
CRLF = "\r\n"
# How long the partner waits on the program: only a hung test runs into it, however busy the
# machine is.
HUNG = 300.0


# ---- The pinned shuffle: mt19937_64, top 24 bits as a single-precision draw.
class MT64:
    def __init__(self, seed):
        self.mt = [0] * 312
        self.index = 312
        self.mt[0] = seed & 0xFFFFFFFFFFFFFFFF
        for i in range(1, 312):
            prev = self.mt[i - 1]
            self.mt[i] = (6364136223846793005 * (prev ^ (prev >> 62)) + i) & 0xFFFFFFFFFFFFFFFF

    def next(self):
        if self.index >= 312:
            for i in range(312):
                x = (self.mt[i] & 0xFFFFFFFF80000000) | (self.mt[(i + 1) % 312] & 0x7FFFFFFF)
                xa = x >> 1
                if x & 1:
                    xa ^= 0xB5026F5AA96619E9
                self.mt[i] = self.mt[(i + 156) % 312] ^ xa
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= (y >> 29) & 0x5555555555555555
        y ^= (y << 17) & 0x71D67FFFEDA60000
        y ^= (y << 37) & 0xFFF7EEE000000000
        y ^= y >> 43
        return y & 0xFFFFFFFFFFFFFFFF


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def fill_pack(generator_seed, size=52):
    g = MT64(int(generator_seed))
    stock = [0] * (size + 1)
    for code in range(10, 10 * size + 1, 10):
        while True:
            r = f32((g.next() >> 40) * 2.0 ** -24)
            p = int(f32(f32(f32(size) * r) + f32(1.0)) // 1)
            if stock[p] == 0:
                stock[p] = code
                break
    return stock


def reverse_digits(n):
    return int(str(int(n))[::-1])


def pack_for(base_seed, round_number=1):
    return fill_pack(reverse_digits(base_seed + 70 * round_number))


def suit(card):
    return (card // 10 - 1) // 13 + 1


def rank(card):
    v = (card // 10 - 1) % 13 + 1
    return 14 if v == 1 else v


# ---- The link.
class Link:
    def __init__(self, sock, log, resend_after=1.0):
        self.sock = sock
        self.log = log
        self.resend_after = resend_after  # 0: a packet without its receipt is never sent again
        self.level = 0
        self.term = ""
        self.last_sent = 0
        self.last_recv = 0
        self.awaiting_receipt = False
        self.awaiting_confirm = False
        self.buffer = ""
        self.inbox = []
        self.closed = False
        self.sent_slots = {}
        # Leave at once as the count-th packet of the code comes, wherever the program then is:
        # "exit" says EX and stays to answer until the program closes, "close" just closes. The
        # others take that packet without answering it: "stall" never writes again but reads on
        # until the program closes, "hold" stops reading too and waits to be killed. "mark" only
        # says the moment has come and plays on.
        self.leave_code = ""
        self.leave_count = 0
        self.leave_by = "exit"
        self.left = False
        self.mute = False
        self.stamp = False  # print when the program's leave comes, on the monotonic clock

    def note(self, way, text):
        if self.log:
            self.log.write(way + text.replace("\r", "\\r").replace("\n", "\\n") + "\n")
            self.log.flush()

    def write(self, text):
        if self.mute:
            return
        self.note(">", text)
        try:
            self.sock.sendall(text.encode("latin-1"))
        except OSError:
            self.closed = True

    def frame(self, seq, code, payload):
        text = LINK_ID + "/"
        if self.level >= 2:
            text += str(seq) + "%"
        text += code + "=" + payload
        if self.level >= 3:
            text += self.term
        return text

    @staticmethod
    def nxt(n):
        return 1 if n >= 9 else n + 1

    def send(self, code, payload):
        if code == "AK" and self.level >= 2:
            return
        if self.level >= 2 and code not in ("xR", "xZ"):
            self.last_sent = self.nxt(self.last_sent)
            self.sent_slots[self.last_sent] = (code, payload)
        n = self.last_recv if code == "xR" else self.last_sent
        self.write(self.frame(n, code, payload))
        if self.level >= 2 and code not in ("xR", "xZ", "EX"):
            self.awaiting_receipt = True
            deadline = time.monotonic() + self.resend_after
            # A partner that has left meanwhile (a leave drawn at a receipt) sends nothing more.
            while self.level == 4 and self.awaiting_receipt and not self.closed and not self.left:
                self.pump(0.05)
                if self.resend_after and time.monotonic() > deadline:  # sent again under its own number
                    self.write(self.frame(n, code, payload))
                    deadline = time.monotonic() + self.resend_after / 2

    def pump(self, timeout):
        try:
            ready, _, _ = select.select([self.sock], [], [], timeout)
        except (OSError, ValueError):
            self.closed = True
            return
        if not ready:
            return
        try:
            data = self.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.closed = True
            return
        text = data.decode("latin-1")
        self.note("<", text)
        self.buffer += text
        self.split()

    def split(self):
        # Packets are cut at each link id; a terminator, when there is one, is not payload.
        while True:
            start = self.buffer.find(LINK_ID)
            if start < 0:
                self.buffer = ""
                return
            nxt = self.buffer.find(LINK_ID, start + 3)
            if nxt < 0:
                if self.level >= 3 and not self.buffer.endswith(CRLF) and not self.buffer.endswith("\n"):
                    self.buffer = self.buffer[start:]
                    return
                packet, self.buffer = self.buffer[start:], ""
            else:
                packet, self.buffer = self.buffer[start:nxt], self.buffer[nxt:]
            self.take(packet.rstrip("\r\n"))
            if nxt < 0:
                return

    def take(self, packet):
        if self.mute:
            return
        numbered = len(packet) > 5 and packet[5] == "%"
        code = packet[6:8] if numbered else packet[4:6]
        eq = packet.find("=")
        payload = packet[eq + 1:] if eq >= 0 else ""
        if numbered and self.level == 0:
            self.level, self.term = 3, CRLF
        if self.leave_by in ("stall", "hold") and not self.left and code == self.leave_code:
            # A packet sent again under its own number is the same packet.
            fresh = not (numbered and self.level >= 2) or int(packet[4]) == self.nxt(self.last_recv)
            if fresh:
                self.leave_count -= 1
                if self.leave_count <= 0:
                    self.leave()
                    return
        if numbered and self.level >= 2:
            n = int(packet[4])
            if code == "xR":
                if n == self.last_sent and self.awaiting_receipt:
                    self.awaiting_receipt = False
                if n == self.last_sent and self.level == 4:
                    self.write(self.frame(n, "xZ", str(n)))
                self.count_leave(code)
                return
            if code == "xZ":
                if n == self.last_recv:
                    self.awaiting_confirm = False
                self.count_leave(code)
                return
            if n == self.last_recv:
                self.write(self.frame(n, "xR", str(n)))
                return
            if n != self.nxt(self.last_recv):
                return
            self.last_recv = n
            self.write(self.frame(n, "xR", str(n)))
            self.awaiting_confirm = self.level == 4
        if self.level < 2 and code in ("CV", "DN"):
            self.write(self.frame(0, "AK", "OK"))
        if self.stamp and code == "EX":
            print("HEARD EX %.6f" % time.monotonic(), flush=True)
        self.inbox.append((code, payload))
        self.count_leave(code)

    def count_leave(self, code):
        # The link's own receipts (xR, xZ) count as any packet does.
        if not self.left and code == self.leave_code and self.leave_by not in ("stall", "hold"):
            self.leave_count -= 1
            if self.leave_count <= 0:
                if self.leave_by == "mark":
                    self.leave_code = ""
                    print("MOMENT", flush=True)
                else:
                    self.leave()

    def leave(self):
        self.left = True
        print("LEFT", flush=True)
        if self.leave_by == "stall":
            self.mute = True
        elif self.leave_by == "hold":
            # Neither reads nor writes: what the program sends stays unread until the test kills
            # this process.
            time.sleep(HUNG)
            self.closed = True
        elif self.leave_by == "close":
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.closed = True
        else:
            self.send("EX", "OK")

    def wait_for(self, codes, timeout=HUNG, keep=False):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.left:
                return None, None
            for i, (code, payload) in enumerate(self.inbox):
                if code in codes:
                    del self.inbox[i]
                    return code, payload
            if self.closed:
                return None, None
            self.pump(0.05)
        return None, None


# ---- The partner.
class Peer:
    def __init__(self, args, link):
        self.a = args
        self.link = link
        self.hand = []
        self.trumps = 0
        self.stock = []
        self.stock_pos = 27
        self.left = False

    def hello_when_told(self):
        # With --hello-on-input the hello's deciding packet waits for a line on the input, so a
        # test can have it come at a moment of its choice; the link answers meanwhile.
        if not self.a.hello_on_input:
            return
        while not self.link.closed:
            told, _, _ = select.select([sys.stdin], [], [], 0)
            if told:
                sys.stdin.readline()
                return
            self.link.pump(0.05)

    def hello_as_host(self):
        link, a = self.link, self.a
        code, level_text = link.wait_for({"xL"})
        self.peer_offer = int(level_text.split("%")[0])
        link.wait_for({"PF"})
        self.hello_when_told()
        link.send("xL", "%d%%%s" % (a.level, a.name))
        link.send("PF", str(a.mask))
        code, payload = link.wait_for({"HC", "NG", "FS"})
        if code != "HC" and code != "NG":
            return False
        link.wait_for({"xL"})
        link.send("AK", "OK")
        link.send("OK", "peerhost (127.0.0.1)" + a.online_name)
        seed = a.seed
        link.send("DF", str(seed))
        link.wait_for({"AK"})
        self.agree_level()
        self.deal(seed, host=True)
        return True

    def hello_as_guest(self):
        link, a = self.link, self.a
        link.send("xL", "%d%%%s" % (a.level, a.name))
        link.send("PF", str(a.mask))
        code, level_text = link.wait_for({"xL"})
        if code is None:
            return False
        self.peer_offer = int(level_text.split("%")[0])
        code, mask = link.wait_for({"PF"})
        address = "peerguest (127.0.0.1:%d)" % a.port
        self.hello_when_told()
        if a.answer == "disconnect":
            link.send("FS", "OK")
            return False
        if int(mask) == a.mask or a.answer == "accept":
            link.send("HC", address + a.online_name)
        else:
            link.send("NG", "%d/%s%s" % (a.mask, address, a.online_name))
        link.send("xL", "%d%%%s" % (a.level, a.name))
        code, payload = link.wait_for({"OK", "DE"})
        if code != "OK":
            return False
        link.send("AK", "OK")
        code, seed = link.wait_for({"DF"})
        if code is None:
            return False
        link.send("AK", "DEAL")
        self.agree_level()
        self.deal(int(seed), host=False)
        return True

    def agree_level(self):
        # The smaller of the two offers, at least 1: both sides land on the same level.
        level = max(1, min(self.a.level, self.peer_offer, 4))
        self.link.level = level
        self.link.term = CRLF if level >= 3 else ""

    def deal(self, seed, host):
        self.stock = pack_for(seed)
        first = 1 if host else 2
        self.hand = [self.stock[p] for p in range(first, 27, 2)]
        self.trumps = suit(self.stock[27])
        print("HAND " + " ".join(str(c) for c in sorted(self.hand)), flush=True)
        self.leads = not host  # the guest leads the session's first deal

    def legal(self, led):
        if led:
            follow = [c for c in self.hand if suit(c) == suit(led)]
            if follow:
                return sorted(follow)
        return sorted(self.hand)

    def take_move(self):
        link = self.link
        link.send("MA", "TRUE")
        code, payload = link.wait_for({"OR"})
        if code is None:
            return None
        if link.level < 2:
            link.send("AK", "OK")
        link.send("MA", "FALSE")
        return int(payload[2:].rstrip("/")) // 10 * 10

    def give_move(self, card):
        link = self.link
        if link.wait_for({"MA"})[0] is None:
            return False
        link.send("OR", "DS%d" % card)
        code, payload = link.wait_for({"MA"})
        return code is not None

    def play_deal(self, tricks):
        played = 0
        while self.hand and played < tricks:
            if self.a.chat_mid and played == tricks // 2:
                self.link.send("CV", self.a.chat_mid)  # a line in the middle of the deal
            if self.leads and self.a.leave_at_lead and played >= self.a.leave_at_lead:
                # The partner leaves instead of leading, once the program says it waits on this lead.
                if self.link.wait_for({"MA"})[0] is None:
                    return played
                self.link.send("EX", "OK")
                self.left = True
                return played
            if self.leads:
                mine = self.legal(None)[0]
                if not self.give_move(mine):
                    return played
                self.hand.remove(mine)
                theirs = self.take_move()
                if theirs is None:
                    return played
                lead, reply, i_led = mine, theirs, True
            else:
                theirs = self.take_move()
                if theirs is None:
                    return played
                mine = self.legal(theirs)[0]
                if not self.give_move(mine):
                    return played
                self.hand.remove(mine)
                lead, reply, i_led = theirs, mine, False
            reply_wins = suit(reply) == suit(lead) and rank(reply) > rank(lead) or (
                suit(reply) != suit(lead) and self.trumps != 0 and suit(reply) == self.trumps)
            i_won = (not i_led) if reply_wins else i_led
            if self.stock_pos <= 52:
                self.hand.append(self.stock[self.stock_pos] if i_won else self.stock[self.stock_pos + 1])
                self.stock_pos += 2
            self.leads = i_won
            played += 1
            print("TRICK %d %d %s" % (lead, reply, "peer" if i_won else "program"), flush=True)
        return played


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--role", choices=["host", "guest"], required=True)
    ap.add_argument("--port", type=int, required=True)
    ap.add_argument("--level", type=int, default=4)
    ap.add_argument("--mask", type=int, default=0)
    ap.add_argument("--answer", choices=["accept", "counter", "disconnect"], default="accept")
    ap.add_argument("--name", default="Peer")
    ap.add_argument("--online-name", default="Peer Online")
    ap.add_argument("--seed", type=int, default=1234567)
    ap.add_argument("--tricks", type=int, default=0)
    ap.add_argument("--chat", default="")
    ap.add_argument("--chat-mid", default="", help="a chat line sent before the middle trick of the deal")
    ap.add_argument("--leave-at-lead", type=int, default=0,
                    help="leave (EX) instead of leading, at the first lead after this many tricks")
    ap.add_argument("--leave-on", default="",
                    help="CODE:N: leave at once as the N-th packet of that code comes from the program")
    ap.add_argument("--leave-by", choices=["exit", "close", "stall", "hold", "mark"], default="exit",
                    help="how --leave-on leaves: exit says EX and answers on, close closes the connection, "
                         "stall stops answering (the connection kept, its input read), hold stops reading "
                         "too and waits to be killed, mark prints MOMENT and plays on")
    ap.add_argument("--then", choices=["leave", "stay", "close"], default="leave",
                    help="leave: send the leave once a line comes on the input")
    ap.add_argument("--hello-on-input", action="store_true",
                    help="hold the hello's deciding packet (the guest's HC, the host's xL and PF) until a line "
                         "comes on the input")
    ap.add_argument("--log", default="")
    ap.add_argument("--stamp", action="store_true",
                    help="print HEARD EX and the monotonic clock's seconds as the program's leave comes")
    ap.add_argument("--resend-after", type=float, default=1.0,
                    help="seconds before a level-4 packet without its receipt is sent again; 0: never")
    a = ap.parse_args()
    log = open(a.log, "w", encoding="latin-1") if a.log else None

    if a.role == "host":
        server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        server.bind(("127.0.0.1", a.port))
        server.listen(1)
        print("LISTENING", flush=True)
        server.settimeout(HUNG)
        sock, _ = server.accept()
        server.close()
    else:
        sock = socket.create_connection(("127.0.0.1", a.port), timeout=HUNG)
    sock.setblocking(True)
    link = Link(sock, log, a.resend_after)
    link.stamp = a.stamp
    if a.leave_on:
        code, _, count = a.leave_on.partition(":")
        link.leave_code, link.leave_count, link.leave_by = code, int(count or 1), a.leave_by
    peer = Peer(a, link)
    ok = peer.hello_as_host() if a.role == "host" else peer.hello_as_guest()
    print("HELLO " + ("OK" if ok else "ENDED") + " LEVEL %d" % link.level, flush=True)
    if ok and a.chat:
        link.send("CV", a.chat)
    if ok and a.tricks:
        played = peer.play_deal(a.tricks)
        for code, payload in link.inbox:
            if code == "CV":
                print("CHAT " + payload, flush=True)
        print("PLAYED %d" % played, flush=True)
    if link.left or (ok and peer.left):
        end = time.monotonic() + HUNG
        while time.monotonic() < end and not link.closed:
            link.pump(0.05)
    elif ok and a.then == "leave":
        # The partner leaves once the test says so on its input: the test has seen the program
        # play the deal's last card, so the leave never overtakes it however slow the machine.
        end = time.monotonic() + HUNG
        while time.monotonic() < end and not link.closed:
            told, _, _ = select.select([sys.stdin], [], [], 0)
            if told:
                sys.stdin.readline()
                break
            link.pump(0.05)
        link.send("EX", "OK")
        # The program ends the link once it has taken the leave.
        end = time.monotonic() + HUNG
        while time.monotonic() < end and not link.closed:
            link.pump(0.05)
    elif a.then == "stay":
        while not link.closed:
            link.pump(0.1)
        print("CLOSED", flush=True)
    sock.close()
    print("DONE", flush=True)


if __name__ == "__main__":
    main()
