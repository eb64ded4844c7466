#!/usr/bin/env python3
"""An SMTP server for the mail tests, on aiosmtpd: one user with a
password, a chosen set of AUTH mechanisms (PLAIN, LOGIN, CRAM-MD5,
DIGEST-MD5, SCRAM-SHA-1), STARTTLS or implicit TLS with the given
certificate, and a few behaviours the tests ask for. Every message received is written to the log
as one JSON line. Prints "ready <port>" once it listens."""

import argparse
import base64
import hashlib
import hmac
import json
import os
import re
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword, auth_mechanism


def free_port():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    port = s.getsockname()[1]
    s.close()
    return port


class Handler:
    def __init__(self, args):
        self.args = args
        self.user = args.user
        self.password = args.password

    def record(self, entry):
        with open(self.args.log, "a", encoding="utf-8") as f:
            f.write(json.dumps(entry) + "\n")

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.args.dsn:
            responses.insert(len(responses) - 1, "250-DSN")
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        self.record({"rcpt": address, "options": rcpt_options})
        if address.startswith("refuse"):
            return "550 5.1.1 No such user"
        if address.startswith("later"):
            return "450 4.2.1 Try again later"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.record({
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "content": envelope.original_content.decode("latin-1"),
            "tls": session.ssl is not None or self.args.implicit,
            "helo": getattr(session, "host_name", ""),
            "auth": session.authenticated,
        })
        if self.args.refuse_content:
            return "554 5.6.0 Content refused"
        return "250 OK delivered"

    # ---- Mechanisms beyond aiosmtpd's own ----

    @auth_mechanism("CRAM-MD5")
    async def auth_CRAM_MD5(self, server, args):
        challenge = "<%d.%d@pravix.test>" % (os.getpid(), int(time.time()))
        answer = await server.challenge_auth(challenge)
        if not isinstance(answer, bytes):
            return AuthResult(success=False, handled=True)
        user, _, digest = answer.decode("latin-1").partition(" ")
        expected = hmac.new(self.password.encode(), challenge.encode(), hashlib.md5).hexdigest()
        ok = user == self.user and hmac.compare_digest(digest, expected)
        return AuthResult(success=ok, handled=False, auth_data=LoginPassword(user.encode(), b""))

    @auth_mechanism("DIGEST-MD5")
    async def auth_DIGEST_MD5(self, server, args):
        realm, nonce = "pravix.test", base64.b64encode(os.urandom(12)).decode()
        answer = await server.challenge_auth(
            'realm="%s",nonce="%s",qop="auth",charset=utf-8,algorithm=md5-sess' % (realm, nonce))
        if not isinstance(answer, bytes):
            return AuthResult(success=False, handled=True)
        fields = dict((m.group(1), m.group(2) if m.group(2) is not None else m.group(3))
                      for m in re.finditer(r'([a-z-]+)=(?:"([^"]*)"|([^,]*))', answer.decode("utf-8")))

        def md5(data):
            return hashlib.md5(data).digest()

        def response(a2):
            a1 = md5(("%s:%s:%s" % (self.user, realm, self.password)).encode())
            a1 += (":%s:%s" % (nonce, fields.get("cnonce", ""))).encode()
            return hashlib.md5(("%s:%s:%s:%s:%s:%s" % (
                md5(a1).hex(), nonce, fields.get("nc", ""), fields.get("cnonce", ""), "auth",
                md5(a2.encode()).hex())).encode()).hexdigest()

        uri = fields.get("digest-uri", "")
        if (fields.get("username") != self.user or fields.get("nonce") != nonce or uri != "smtp/" + realm
                or fields.get("response") != response("AUTHENTICATE:" + uri)):
            return AuthResult(success=False, handled=False)
        await server.challenge_auth("rspauth=" + response(":" + uri))
        return AuthResult(success=True, handled=False, auth_data=LoginPassword(self.user.encode(), b""))

    @auth_mechanism("SCRAM-SHA-1")
    async def auth_SCRAM_SHA_1(self, server, args):
        if len(args) < 2:
            return AuthResult(success=False)
        first = base64.b64decode(args[1]).decode("utf-8")
        if not first.startswith("n,,"):
            return AuthResult(success=False)
        first_bare = first[3:]
        fields = dict(item.split("=", 1) for item in first_bare.split(","))
        user = fields["n"].replace("=2C", ",").replace("=3D", "=")
        client_nonce = fields["r"]
        salt = b"pravix-salt-0001"
        iterations = 4096
        nonce = client_nonce + base64.b64encode(os.urandom(12)).decode()
        server_first = "r=%s,s=%s,i=%d" % (nonce, base64.b64encode(salt).decode(), iterations)
        if self.args.scram_bad_nonce:
            server_first = "r=%s,s=%s,i=%d" % ("x" + nonce, base64.b64encode(salt).decode(), iterations)
        answer = await server.challenge_auth(server_first)
        if not isinstance(answer, bytes):
            return AuthResult(success=False, handled=True)
        final = answer.decode("utf-8")
        without_proof, _, proof = final.rpartition(",p=")
        salted = hashlib.pbkdf2_hmac("sha1", self.password.encode(), salt, iterations)
        client_key = hmac.new(salted, b"Client Key", hashlib.sha1).digest()
        stored_key = hashlib.sha1(client_key).digest()
        auth_message = ",".join([first_bare, server_first, without_proof]).encode()
        signature = hmac.new(stored_key, auth_message, hashlib.sha1).digest()
        expected = bytes(a ^ b for a, b in zip(client_key, signature))
        if user != self.user or without_proof != "c=biws,r=" + nonce or base64.b64decode(proof) != expected:
            return AuthResult(success=False, handled=False)
        server_key = hmac.new(salted, b"Server Key", hashlib.sha1).digest()
        server_signature = hmac.new(server_key, auth_message, hashlib.sha1).digest()
        if self.args.scram_bad_signature:
            server_signature = bytes(32 - len(server_signature)) + server_signature[: len(server_signature) - 12]
        await server.challenge_auth("v=" + base64.b64encode(server_signature).decode())
        return AuthResult(success=True, handled=False, auth_data=LoginPassword(user.encode(), b""))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--log", required=True)
    p.add_argument("--user", default="")
    p.add_argument("--password", default="")
    p.add_argument("--mechanisms", default="", help="comma list of the announced mechanisms")
    p.add_argument("--cert")
    p.add_argument("--key")
    p.add_argument("--implicit", action="store_true", help="TLS from the first byte")
    p.add_argument("--dsn", action="store_true", help="announce DSN (and refuse NOTIFY anyway)")
    p.add_argument("--refuse-content", action="store_true")
    p.add_argument("--scram-bad-nonce", action="store_true")
    p.add_argument("--scram-bad-signature", action="store_true")
    p.add_argument("--auth-without-tls", action="store_true")
    args = p.parse_args()

    handler = Handler(args)

    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == args.user
              and auth_data.password.decode() == args.password)
        return AuthResult(success=ok)

    all_mechanisms = ["PLAIN", "LOGIN", "CRAM-MD5", "DIGEST-MD5", "SCRAM-SHA-1"]
    wanted = [m for m in args.mechanisms.split(",") if m]
    kwargs = {
        "server_hostname": "smtp.pravix.test",
        "authenticator": authenticator,
        "auth_require_tls": not args.auth_without_tls,
        "auth_exclude_mechanism": [m for m in all_mechanisms if m not in wanted],
    }
    context = None
    if args.cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(args.cert, args.key)
    port = free_port()
    if args.implicit:
        controller = Controller(handler, hostname="127.0.0.1", port=port, ssl_context=context, **kwargs)
    else:
        if context is not None:
            kwargs["tls_context"] = context
        controller = Controller(handler, hostname="127.0.0.1", port=port, **kwargs)
    controller.start()
    print("ready %d" % port, flush=True)
    try:
        while True:
            time.sleep(3600)
    except KeyboardInterrupt:
        pass
    finally:
        controller.stop()


if __name__ == "__main__":
    sys.exit(main())
