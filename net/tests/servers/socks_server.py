#!/usr/bin/env python3
"""A scripted SOCKS 5 server for the socket layer's tests.

It serves one scenario (--scenario) on a free loopback port, logs every
message it receives as a line of hex to --log, and prints "ready <port>".

  userpass   method 2; user "ann" with password "secret" passes; the reply
             names the bound address as a domain (type 3); then it echoes
  ipv6       no authentication; the reply's bound address is IPv6 (type 4);
             then it echoes
  noreason   no authentication; reply code 7 (command not supported)
  code42     no authentication; reply code 42
  version4   the method reply carries version 4
  hangup     closes the connection after the greeting
"""

import argparse
import socket
import struct
import sys


def read_exact(conn, n):
    data = b""
    while len(data) < n:
        piece = conn.recv(n - len(data))
        if not piece:
            raise EOFError
        data += piece
    return data


def serve(conn, scenario, log):
    def note(data):
        log.write(data.hex() + "\n")
        log.flush()

    head = read_exact(conn, 2)
    methods = read_exact(conn, head[1])
    note(head + methods)
    if scenario == "hangup":
        return
    if scenario == "version4":
        conn.sendall(b"\x04\x00")
        return
    if scenario == "userpass":
        conn.sendall(b"\x05\x02")
        version_and_length = read_exact(conn, 2)
        user = read_exact(conn, version_and_length[1])
        password_length = read_exact(conn, 1)
        password = read_exact(conn, password_length[0])
        note(version_and_length + user + password_length + password)
        if user != b"ann" or password != b"secret":
            conn.sendall(b"\x01\x01")
            return
        conn.sendall(b"\x01\x00")
    else:
        conn.sendall(b"\x05\x00")
    request = read_exact(conn, 4)
    if request[3] == 1:
        rest = read_exact(conn, 6)
    elif request[3] == 3:
        n = read_exact(conn, 1)
        rest = n + read_exact(conn, n[0] + 2)
    else:
        rest = read_exact(conn, 18)
    note(request + rest)
    if scenario == "noreason":
        conn.sendall(b"\x05\x07\x00\x01\x00\x00\x00\x00\x00\x00")
        return
    if scenario == "code42":
        conn.sendall(b"\x05\x2a\x00\x01\x00\x00\x00\x00\x00\x00")
        return
    if scenario == "ipv6":
        conn.sendall(b"\x05\x00\x00\x04" + b"\x00" * 15 + b"\x01" + struct.pack(">H", 1080))
    else:
        conn.sendall(b"\x05\x00\x00\x03\x09localhost" + struct.pack(">H", 1080))
    while True:
        data = conn.recv(4096)
        if not data:
            return
        conn.sendall(data)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print(f"ready {listener.getsockname()[1]}", flush=True)
    with open(args.log, "a") as log:
        while True:
            conn, _ = listener.accept()
            try:
                serve(conn, args.scenario, log)
            except (EOFError, OSError):
                pass
            finally:
                conn.close()


if __name__ == "__main__":
    main()
