#!/usr/bin/env python3
"""A scripted HTTP/1.1 server for the HTTP client's tests: answers real
servers give rarely or never, chosen by the request's path. It listens on a
free loopback port, logs every request line to --log, and prints
"ready <port>".

  /hello              200, Content-Length, "hello"
  /echo               200 with the whole request received (head, body and
                      whatever follows within 100 ms)
  /redirect/N/KIND    a redirect chain: N more redirects, then /hello;
                      KIND says how Location is written: path (/x) or url
                      (http://host:port/x)
  /folder/sub/        301 to the bare name "page": /folder/sub/page echoes
                      its path
  /status/CODE[/LOC]  that status, with Location LOC (after "/status/CODE/")
  /post303            303 to /echo
  /flaky500           500 on the first request, then 200 "second"
  /always500          500 every time
  /chunked            a chunked body with chunk extensions and a trailer
  /badchunk           a chunked body whose second size line is not a number
  /hugechunk          a chunk size far beyond any body limit
  /close              no Content-Length: the body ends when the server closes
  /short              Content-Length 100 with 10 bytes, then close
  /length0            Content-Length 0; the connection stays open
  /head-close         the status and one header, then close (for HEAD)
  /stall              reads the request, never answers
  /slow-body          head with Content-Length 10, two bytes, then silence
  /latin1             text/plain; charset=iso-8859-1, the bytes "caf\\xe9"
  /nocharset          text/plain without charset, the byte "\\xe9"
  /ip?name=N&addr=A   the address-echo page with the two marker lines
  /ip-nomarkers       a page without the markers
  /badstatus          a status line without a blank
  /bigstatus          status 1005
"""

import argparse
import socket
import sys
import threading
import time
import urllib.parse

flaky_seen = set()
lock = threading.Lock()


def read_request(reader):
    line = reader.readline()
    if not line:
        return None, None, b""
    head = [line]
    length = 0
    while True:
        h = reader.readline()
        if not h:
            break
        head.append(h)
        if h in (b"\r\n", b"\n"):
            break
        name, _, value = h.decode("latin-1").partition(":")
        if name.strip().lower() == "content-length":
            length = int(value.strip())
    body = reader.read(length) if length else b""
    return line, b"".join(head), body


def answer(conn, status, body=b"", headers=(), length=True):
    text = "HTTP/1.1 %s\r\n" % status
    for h in headers:
        text += h + "\r\n"
    if length:
        text += "Content-Length: %d\r\n" % len(body)
    conn.sendall(text.encode("latin-1") + b"\r\n" + body)


def serve(conn, log):
    reader = conn.makefile("rb")
    line, head, body = read_request(reader)
    if line is None:
        return
    with lock:
        log.write(line.decode("latin-1").rstrip("\r\n") + "\n")
        log.flush()
    method, target = line.decode("latin-1").split(" ")[:2]
    url = urllib.parse.urlsplit(target)
    path = url.path
    query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
    parts = path.strip("/").split("/")
    host = ""
    for h in head.decode("latin-1").split("\r\n"):
        if h.lower().startswith("host:"):
            host = h[5:].strip()

    if path == "/hello":
        answer(conn, "200 OK", b"hello", ["Content-Type: text/plain"])
    elif path == "/echo":
        # Bytes sent after the request (a body its head did not announce)
        # are echoed too.
        extra = b""
        conn.settimeout(0.1)
        try:
            extra = reader.read1(65536)
        except (OSError, ValueError):
            pass
        conn.settimeout(None)
        answer(conn, "200 OK", head + body + extra, ["Content-Type: text/plain"])
    elif parts[0] == "redirect":
        n, kind = int(parts[1]), parts[2]
        if n == 0:
            answer(conn, "302 Found", headers=["Location: /hello"])
            return
        nxt = "/redirect/%d/%s" % (n - 1, kind)
        if kind == "url":
            nxt = "http://%s%s" % (host, nxt)
        answer(conn, "302 Found", headers=["Location: " + nxt])
    elif parts[0] == "folder":
        # /folder/sub/ redirects to the bare name "page", which lands on
        # /folder/sub/page.
        if parts[-1] == "page":
            answer(conn, "200 OK", path.encode())
        else:
            answer(conn, "301 Moved", headers=["Location: page"])
    elif parts[0] == "status":
        code = parts[1]
        location = path.split("/", 3)[3] if len(parts) > 2 else ""
        headers = ["Location: " + urllib.parse.unquote(location)] if location else []
        answer(conn, code + " Status", b"status body", headers)
    elif path == "/post303":
        answer(conn, "303 See Other", headers=["Location: /echo"])
    elif path == "/flaky500":
        with lock:
            first = "flaky" not in flaky_seen
            flaky_seen.add("flaky")
        if first:
            answer(conn, "500 Internal Server Error", b"first")
        else:
            answer(conn, "200 OK", b"second")
    elif path == "/always500":
        answer(conn, "500 Internal Server Error", b"again")
    elif path == "/chunked":
        conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"5;name=value\r\nhello\r\n"
                     b"7\r\n, world\r\n"
                     b"1A ; ext\r\n" + b"z" * 26 + b"\r\n"
                     b"0\r\nX-Trailer: yes\r\n\r\n")
    elif path == "/badchunk":
        conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n")
    elif path == "/hugechunk":
        conn.sendall(b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                     b"FFFFFFFFFFFFFFFFFFFF\r\nabc")
        time.sleep(0.5)
    elif path == "/close":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n" + b"x" * 70000)
    elif path == "/endless":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n")
        deadline = time.monotonic() + 30
        try:
            while time.monotonic() < deadline:
                conn.sendall(b"e" * 65536)
        except OSError:
            pass
    elif path == "/short":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789")
    elif path == "/length0":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n")
        time.sleep(10)
    elif path == "/head-close":
        conn.sendall(b"HTTP/1.1 206 Partial\r\nX-One: 1\r\n")
    elif path == "/stall":
        time.sleep(10)
    elif path == "/slow-body":
        conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nab")
        time.sleep(10)
    elif path == "/latin1":
        answer(conn, "200 OK", b"caf\xe9", ["Content-Type: text/plain; charset=\"ISO-8859-1\""])
    elif path == "/nocharset":
        answer(conn, "200 OK", b"\xe9", ["Content-Type: Text/Plain"])
    elif path == "/ip":
        name = query.get("name", [""])[0]
        addr = query.get("addr", [""])[0]
        page = "<html><body>\r\nYour host name: %s\r\nYour IP address: %s\r\n</body></html>\r\n" % (name, addr)
        answer(conn, "200 OK", page.encode(), ["Content-Type: text/html"])
    elif path == "/ip-nomarkers":
        answer(conn, "200 OK", b"<html>nothing here</html>", ["Content-Type: text/html"])
    elif path == "/badstatus":
        conn.sendall(b"HTTP/1.1-200-OK\r\n\r\n")
    elif path == "/bigstatus":
        answer(conn, "1005 Odd", b"")
    else:
        answer(conn, "404 Not Found", b"none")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    log = open(args.log, "a")
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(32)
    print("ready %d" % listener.getsockname()[1], flush=True)

    def run(conn):
        try:
            serve(conn, log)
        except (OSError, ValueError, IndexError):
            pass
        finally:
            try:
                conn.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            conn.close()

    while True:
        conn, _ = listener.accept()
        threading.Thread(target=run, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
