#!/usr/bin/env python3
"""A stand-in partner-finder helper for tests: connects like the real one, answers each text
with the next line of replies.txt beside it ("-" no answer, "!close" drops the link) and
writes every text it got, one a line, to got.txt beside it."""
import os
import socket
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "replies.txt"), encoding="latin-1") as f:
    replies = [line.rstrip("\n") for line in f]
port = int(sys.argv[1][2:])
# With hold.txt beside it, the helper connects only once the file it names exists, so that a
# test can put another connection ahead of it.
hold = os.path.join(here, "hold.txt")
if os.path.exists(hold):
    with open(hold, encoding="utf-8") as f:
        signal = f.read().strip()
    while not os.path.exists(signal):
        time.sleep(0.01)
link = socket.create_connection(("127.0.0.1", port))
with open(os.path.join(here, "got.txt"), "a", encoding="latin-1") as got:
    while True:
        data = link.recv(4096)
        if not data:
            break
        got.write(data.decode("latin-1") + "\n")
        got.flush()
        reply = replies.pop(0) if replies else "-"
        if reply == "!close":
            break
        if reply != "-":
            link.sendall(reply.encode("latin-1"))
link.close()
