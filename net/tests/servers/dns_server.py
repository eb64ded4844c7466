#!/usr/bin/env python3
"""A scripted DNS server for the resolver's tests.

It listens on UDP and TCP on one port of each given loopback address and
answers by the first label of the name asked (the scenario), so one server
serves every test case:

  a        an A record 10.0.0.1 (TTL 300)
  ttl5     an A record 10.0.0.5 with TTL 5
  rcodeN   RCODE N, the question echoed, no answers
  trunc    over UDP a reply with TC set and no answers; over TCP an A 10.1.1.1
  compress MX records whose names are compressed against the question and
           against each other (prefs 10 b, 10 a, 5 C, and dev.null, localhost)
  nomx     NOERROR without answers
  later    NOERROR without answers to the first query for the name, then an
           A record 127.0.0.1 (TTL 0): a host that did not exist a moment ago
  loop     an answer whose owner name is a pointer to itself, then A 10.2.2.2
  outside  an answer whose owner name points past the end, then A 10.2.2.3
  selfcname a CNAME whose target name is a pointer to itself
  wrongid  first a reply with another id, then the answer A 10.3.3.1
  otherq   first a reply for another question, then the answer A 10.3.3.2
  noqr     first a reply without the QR bit, then the answer A 10.3.3.3
  otherport first a reply from another port with A 6.6.6.6, then A 10.3.3.4
  short    first an 11-byte datagram, then the answer A 10.3.3.5
  unknown  a record of type 250 before A 10.4.4.4
  txt      TXT records ("v=spf1 -all" as two strings, and "hello")
  badtxt   a TXT record whose strings overrun its RDATA
  silent   no answer at all
  badtcpid over UDP TC set; over TCP a reply with another id

Every query is logged to the log file as one line:
  <transport> <local address> <id> <name> <type> <milliseconds since start>

Usage: dns_server.py --addresses 127.0.0.1,127.0.0.2 --log FILE [--port N] [--no-tcp]
It prints "ready <port>" on standard output once it listens.
"""

import argparse
import errno
import select
import socket
import struct
import sys
import threading
import time

START = time.time()


def encode_name(name):
    out = b""
    for label in name.strip(".").split("."):
        if label:
            out += bytes([len(label)]) + label.encode("latin-1")
    return out + b"\0"


def parse_query(data):
    """(id, flags, name, qtype, question bytes) or None."""
    if len(data) < 12:
        return None
    ident, flags, qd = struct.unpack(">HHH", data[:6])
    if qd < 1:
        return None
    pos = 12
    labels = []
    while pos < len(data) and data[pos] != 0:
        n = data[pos]
        labels.append(data[pos + 1 : pos + 1 + n].decode("latin-1"))
        pos += 1 + n
    pos += 1
    if pos + 4 > len(data):
        return None
    qtype = struct.unpack(">H", data[pos : pos + 2])[0]
    question = data[12 : pos + 4]
    return ident, flags, ".".join(labels), qtype, question


def header(ident, flags, qd, an):
    return struct.pack(">HHHHHH", ident, flags, qd, an, 0, 0)


def rr(owner, rtype, ttl, rdata):
    return owner + struct.pack(">HHIH", rtype, 1, ttl, len(rdata)) + rdata


def a_record(owner, address, ttl=300):
    return rr(owner, 1, ttl, socket.inet_aton(address))


QNAME_POINTER = b"\xc0\x0c"
# The names the "later" scenario was asked for, with their counts.
ASKED = {}
ASKED_LOCK = threading.Lock()
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)


def answer(ident, question, records, flags=0x8180):
    return header(ident, flags, 1, len(records)) + question + b"".join(records)


def replies(query, transport):
    """The datagrams (or TCP messages) to send, as (delay seconds, bytes, other_port)."""
    ident, _flags, name, qtype, question = query
    scenario = name.split(".")[0].lower()
    ok = lambda records, flags=0x8180: answer(ident, question, records, flags)
    if scenario == "silent":
        return []
    if scenario.startswith("rcode"):
        code = int(scenario[5:])
        return [(0, ok([], 0x8180 | code), False)]
    if scenario == "ttl5":
        return [(0, ok([a_record(QNAME_POINTER, "10.0.0.5", 5)]), False)]
    if scenario in ("trunc", "badtcpid"):
        if transport == "udp":
            return [(0, ok([], 0x8380), False)]
        if scenario == "badtcpid":
            return [(0, answer((ident + 1) & 0xFFFF, question, [a_record(QNAME_POINTER, "10.9.9.9")]), False)]
        return [(0, ok([a_record(QNAME_POINTER, "10.1.1.1")]), False)]
    if scenario == "compress":
        # Names compressed against the question (offset 12) and against the
        # first exchange's own name.
        first_name_offset = 12 + len(question) + 12 + 2
        records = [
            rr(QNAME_POINTER, 15, 300, struct.pack(">H", 10) + b"\x01b" + QNAME_POINTER),
            rr(QNAME_POINTER, 15, 300, struct.pack(">H", 10) + b"\x01a" + struct.pack(">H", 0xC000 | (first_name_offset + 2))),
            rr(QNAME_POINTER, 15, 200, struct.pack(">H", 5) + b"\x01C" + QNAME_POINTER),
            rr(QNAME_POINTER, 15, 300, struct.pack(">H", 1) + encode_name("dev.null")),
            rr(QNAME_POINTER, 15, 300, struct.pack(">H", 2) + encode_name("localhost")),
        ]
        return [(0, ok(records), False)]
    if scenario == "nomx":
        return [(0, ok([]), False)]
    if scenario == "later":
        with ASKED_LOCK:
            ASKED[name.lower()] = ASKED.get(name.lower(), 0) + 1
            first = ASKED[name.lower()] == 1
        return [(0, ok([] if first else [a_record(QNAME_POINTER, "127.0.0.1", 0)]), False)]
    if scenario == "loop":
        # The answer's owner name begins at offset 12 + len(question): a
        # pointer to itself.
        self_offset = 12 + len(question)
        owner = struct.pack(">H", 0xC000 | self_offset)
        return [(0, ok([a_record(owner, "10.2.2.2")]), False)]
    if scenario == "selfcname":
        # The record's data begins after the owner pointer (2 bytes) and
        # type, class, TTL and length (10 bytes).
        data_offset = 12 + len(question) + 2 + 10
        return [(0, ok([rr(QNAME_POINTER, 5, 300, struct.pack(">H", 0xC000 | data_offset))]), False)]
    if scenario == "outside":
        return [(0, ok([a_record(b"\xff\xf0", "10.2.2.3")]), False)]
    if scenario == "wrongid":
        return [
            (0, answer((ident + 7) & 0xFFFF, question, [a_record(QNAME_POINTER, "6.6.6.6")]), False),
            (0.05, ok([a_record(QNAME_POINTER, "10.3.3.1")]), False),
        ]
    if scenario == "otherq":
        other = encode_name("a.example.test") + struct.pack(">HH", qtype, 1)
        return [
            (0, answer(ident, other, [a_record(QNAME_POINTER, "6.6.6.6")]), False),
            (0.05, ok([a_record(QNAME_POINTER, "10.3.3.2")]), False),
        ]
    if scenario == "noqr":
        return [
            (0, ok([a_record(QNAME_POINTER, "6.6.6.6")], 0x0180), False),
            (0.05, ok([a_record(QNAME_POINTER, "10.3.3.3")]), False),
        ]
    if scenario == "otherport":
        return [
            (0, ok([a_record(QNAME_POINTER, "6.6.6.6")]), True),
            (0.05, ok([a_record(QNAME_POINTER, "10.3.3.4")]), False),
        ]
    if scenario == "short":
        return [(0, ok([])[:11], False), (0.05, ok([a_record(QNAME_POINTER, "10.3.3.5")]), False)]
    if scenario == "unknown":
        return [(0, ok([rr(QNAME_POINTER, 250, 60, b"\x01\x02\x03"), a_record(QNAME_POINTER, "10.4.4.4")]), False)]
    if scenario == "txt":
        return [(0, ok([rr(QNAME_POINTER, 16, 60, b"\x06v=spf1\x05 -all"), rr(QNAME_POINTER, 16, 60, b"\x05hello")]), False)]
    if scenario == "badtxt":
        return [(0, ok([rr(QNAME_POINTER, 16, 60, b"\x09short")]), False)]
    return [(0, ok([a_record(QNAME_POINTER, "10.0.0.1")]), False)]


class Server:
    def __init__(self, addresses, port, log_path, tcp):
        self.log = open(log_path, "a", buffering=1)
        self.lock = threading.Lock()
        # Without a port given, the first UDP socket picks one and every other
        # socket takes the same number; when another program holds that number
        # for one of them, all start again on another.
        for attempt in range(100):
            try:
                self.udp, self.tcp, self.port = self.listen(addresses, port, tcp)
                break
            except OSError as e:
                if port != 0 or e.errno != errno.EADDRINUSE or attempt == 99:
                    raise
        self.spoofer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        self.spoofer.bind((addresses[0], 0))

    @staticmethod
    def listen(addresses, port, tcp):
        udp, tcp_sockets = [], []
        try:
            for address in addresses:
                u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                udp.append(u)
                u.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
                u.bind((address, port))
                port = u.getsockname()[1]
                if tcp:
                    t = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                    tcp_sockets.append(t)
                    t.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
                    t.bind((address, port))
                    t.listen(16)
        except OSError:
            for s in udp + tcp_sockets:
                s.close()
            raise
        return udp, tcp_sockets, port

    def note(self, transport, local, query, arrival=None):
        ms = int(((arrival if arrival is not None else time.time()) - START) * 1000)
        with self.lock:
            self.log.write(f"{transport} {local} {query[0]} {query[2]} {query[3]} {ms}\n")

    def serve_udp(self, sock, data, peer, arrival):
        query = parse_query(data)
        if query is None:
            return
        self.note("udp", sock.getsockname()[0], query, arrival)
        for delay, message, other_port in replies(query, "udp"):
            if delay:
                time.sleep(delay)
            (self.spoofer if other_port else sock).sendto(message, peer)

    def serve_tcp(self, conn):
        try:
            conn.settimeout(5)
            head = conn.recv(2)
            if len(head) < 2:
                return
            length = struct.unpack(">H", head)[0]
            data = b""
            while len(data) < length:
                piece = conn.recv(length - len(data))
                if not piece:
                    return
                data += piece
            query = parse_query(data)
            if query is None:
                return
            self.note("tcp", conn.getsockname()[0], query)
            for delay, message, _ in replies(query, "tcp"):
                if delay:
                    time.sleep(delay)
                conn.sendall(struct.pack(">H", len(message)) + message)
        finally:
            conn.close()

    def run(self):
        sockets = self.udp + self.tcp
        while True:
            ready, _, _ = select.select(sockets, [], [])
            for s in ready:
                if s in self.udp:
                    # The kernel's arrival time, so that a busy machine does
                    # not blur the times of the resolver's sends.
                    data, ancillary, _flags, peer = s.recvmsg(65535, socket.CMSG_SPACE(16))
                    arrival = None
                    for level, kind, value in ancillary:
                        if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS and len(value) >= 16:
                            seconds, nanoseconds = struct.unpack("qq", value[:16])
                            arrival = seconds + nanoseconds / 1e9
                    threading.Thread(target=self.serve_udp, args=(s, data, peer, arrival), daemon=True).start()
                else:
                    conn, _ = s.accept()
                    threading.Thread(target=self.serve_tcp, args=(conn,), daemon=True).start()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--addresses", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log", required=True)
    parser.add_argument("--no-tcp", action="store_true")
    args = parser.parse_args()
    server = Server(args.addresses.split(","), args.port, args.log, not args.no_tcp)
    print(f"ready {server.port}", flush=True)
    server.run()


if __name__ == "__main__":
    main()
