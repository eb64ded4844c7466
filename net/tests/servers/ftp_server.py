#!/usr/bin/env python3
"""A scripted FTP server for the FTP client's tests: the replies real
servers rarely give. It serves one scenario (--scenario) on a free loopback
port, logs every command line it receives to --log, and prints
"ready <port>".

  dos        USER answered 230 (no PASS); multi-line replies; PASV names
             another address (192.168.1.2) while the data listener is on
             127.0.0.1; LIST of the root sends a DOS listing, of any other folder nothing; MKD answered 550 "File
             exists"; STOR answered 553
  stall      greets, then never answers a command
  noauth     AUTH TLS answered 500; USER/PASS as usual
"""

import argparse
import socket
import sys

DOS_LISTING = (
    b"01-15-23  10:30AM       <DIR>          My Folder\r\n"
    b"02-01-2024  01:05PM              5000000000 big file.bin\r\n"
    b"12-31-99  11:59PM                   42 old.txt\r\n"
    b"not a listing line\r\n"
)


def serve(conn, scenario, log):
    reader = conn.makefile("rb")

    def send(text):
        conn.sendall(text.encode("utf-8") + b"\r\n")

    send("220-Scripted server")
    send(" a line without a code")
    send("220 Ready")
    data_listener = None
    while True:
        line = reader.readline()
        if not line:
            return
        command = line.rstrip(b"\r\n").decode("utf-8", "replace")
        log.write(command + "\n")
        log.flush()
        if scenario == "stall":
            continue
        verb = command.split(" ", 1)[0].upper()
        if verb == "USER":
            send("331 Password please" if scenario == "noauth" else "230 Logged in without a password")
        elif verb == "PASS":
            send("230 Logged in")
        elif verb == "AUTH":
            send("500 Not understood")
        elif verb == "OPTS":
            send("501 No UTF-8 here")
        elif verb == "TYPE":
            send("200 Type set")
        elif verb == "PASV":
            data_listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            data_listener.bind(("127.0.0.1", 0))
            data_listener.listen(1)
            port = data_listener.getsockname()[1]
            send("227-Entering passive mode")
            send("227 Entering Passive Mode (192,168,1,2,%d,%d)." % (port // 256, port % 256))
        elif verb == "LIST":
            send("150 Here it comes")
            data, _ = data_listener.accept()
            # The root holds the DOS listing; every other folder is empty.
            if command.upper() in ("LIST", "LIST /"):
                data.sendall(DOS_LISTING)
            data.close()
            data_listener.close()
            send("226 Done")
        elif verb == "MKD":
            send("550 Create directory operation failed: File exists")
        elif verb == "RMD":
            send("550 Permission denied")
        elif verb == "STOR":
            send("553 Could not create file")
        elif verb == "NOOP":
            send("200 NOOP ok")
        elif verb == "QUIT":
            send("221 Bye")
            return
        else:
            send("502 Not implemented")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--scenario", required=True)
    parser.add_argument("--log", required=True)
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(("127.0.0.1", 0))
    listener.listen(4)
    print("ready %d" % listener.getsockname()[1], flush=True)
    with open(args.log, "a") as log:
        while True:
            conn, _ = listener.accept()
            try:
                serve(conn, args.scenario, log)
            except (OSError, EOFError):
                pass
            finally:
                conn.close()


if __name__ == "__main__":
    sys.exit(main())
