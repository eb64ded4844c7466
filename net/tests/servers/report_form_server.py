#!/usr/bin/env python3
"""A web server for the crash-report tests: the maker's report form and
address-echo page. HTTPS with the given certificate, plain HTTP without one.
Every request is logged to --log as one JSON line (method, path, and the
form fields of a POST). Prints "ready <port>" once it listens.

  POST /report   the form: answers --status (200 by default)
  GET  /ip       the echo page: "Your IP address: 203.0.113.7" among other lines
"""

import argparse
import email.parser
import email.policy
import http.server
import json
import socket
import ssl
import threading


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--status", type=int, default=200)
    args = p.parse_args()
    lock = threading.Lock()

    def record(entry):
        with lock, open(args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def answer(self, status, body):
            self.send_response(status)
            self.send_header("Content-Type", "text/plain")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            record({"method": "GET", "path": self.path})
            if self.path == "/ip":
                self.answer(200, b"<html>\r\nYour host name: \r\nYour IP address: 203.0.113.7\r\nThanks.\r\n</html>")
            else:
                self.answer(404, b"not here")

        def do_POST(self):
            length = int(self.headers.get("Content-Length", "0"))
            data = self.rfile.read(length)
            head = "Content-Type: %s\r\n\r\n" % self.headers.get("Content-Type", "")
            message = email.parser.BytesParser(policy=email.policy.HTTP).parsebytes(head.encode() + data)
            fields = {}
            if message.is_multipart():
                for part in message.iter_parts():
                    name = part.get_param("name", header="content-disposition")
                    fields[name] = part.get_payload(decode=True).decode("latin-1")
            record({"method": "POST", "path": self.path, "fields": fields})
            self.answer(args.status if self.path == "/report" else 404, b"thanks")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("ready %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
