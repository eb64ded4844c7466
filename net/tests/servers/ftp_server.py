#!/usr/bin/env python3
"""A scripted FTP server for the FTP client's tests: the replies real
servers rarely give. It serves one scenario (--scenario) on a free port of
a loopback address (--address, 127.0.0.1 unless given; passive data
connections listen there too), logs every command line it receives to
--log, and prints "ready <port>".

  dos        USER answered 230 (no PASS); multi-line replies; no FEAT; PWD
             "/"; PASV names another address (192.168.1.2) while the data
             listener is on 127.0.0.1; LIST in "/" sends a DOS listing, in
             "/My Folder" nothing; MKD answered 550 in vsftpd's words (which
             say nothing of the folder being there), CWD tells; STOR
             answered 553
  stall      greets, then never answers a command
  noauth     AUTH TLS answered 500; USER/PASS as usual
  utf8-login FEAT announces UTF8; USER asks for a password, and only the
             UTF-8 bytes of "p\u00e4ss \u4e2d" log in
The hostile ones (a plain login, then):
  endless-listing   LIST sends listing lines without end
  silent-listing    LIST opens the data connection and sends nothing
  endless-reply     USER is answered by a multi-line reply without end
  long-line         USER is answered by a line of 1 MiB and more
  silent-upload     STOR accepts, then never reads the data
For Replicate's runs (a plain login; PWD "/", CWD, MKD and empty listings
succeed; uploads are read and answered 226):
  stall-uploads       every STOR accepts, then never reads the data
  stall-first-upload  the first STOR of the server's life does so, the
                      later ones go through
  login-folder        the login folder (PWD) is "/home/ann"; every STOR
                      goes through
  busy-uploads        every STOR is answered "450" (a fault that passes)
"""

import argparse
import socket
import sys
import threading
import time

DOS_LISTING = (
    b"01-15-23  10:30AM       <DIR>          My Folder\r\n"
    b"02-01-2024  01:05PM              5000000000 big file.bin\r\n"
    b"12-31-99  11:59PM                   42 old.txt\r\n"
    b"not a listing line\r\n"
)


def endless(conn, piece):
    """Sends the piece until the peer goes away (or a minute passes)."""
    deadline = time.monotonic() + 60
    try:
        while time.monotonic() < deadline:
            conn.sendall(piece)
    except OSError:
        pass


REPLICABLE = ("stall-uploads", "stall-first-upload", "login-folder", "busy-uploads")
stores = [0]
stores_lock = threading.Lock()


def serve(conn, scenario, log):
    reader = conn.makefile("rb")

    def send(text):
        conn.sendall(text.encode("utf-8") + b"\r\n")

    send("220-Scripted server")
    send(" a line without a code")
    send("220 Ready")
    data_listener = None
    folder = "/"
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
        argument = command[len(verb) + 1:]
        if verb == "USER":
            if scenario == "endless-reply":
                send("230-Welcome")
                endless(conn, b"230-" + b"x" * 200 + b"\r\n")
                return
            if scenario == "long-line":
                endless(conn, b"331 " + b"y" * 65536)
                return
            asks = scenario in ("noauth", "utf8-login")
            send("331 Password please" if asks else "230 Logged in without a password")
        elif verb == "PASS" and scenario == "utf8-login":
            good = line.rstrip(b"\r\n") == b"PASS " + "p\u00e4ss \u4e2d".encode("utf-8")
            send("230 Logged in" if good else "530 Login incorrect")
        elif verb == "PASS":
            send("230 Logged in")
        elif verb == "FEAT" and scenario == "utf8-login":
            send("211-Features")
            send(" UTF8")
            send("211 End")
        elif verb == "AUTH":
            send("500 Not understood")
        elif verb == "OPTS":
            send("501 No UTF-8 here")
        elif verb == "PWD" and scenario in REPLICABLE:
            send('257 "%s" is the current folder' % ("/home/ann" if scenario == "login-folder" else "/"))
        elif verb == "CWD" and scenario in REPLICABLE:
            send("250 Folder changed")
        elif verb == "MKD" and scenario in REPLICABLE:
            send('257 "%s" created' % argument)
        elif verb == "STOR" and scenario == "busy-uploads":
            data_listener.close()
            send("450 Requested file action not taken: the folder is busy")
        elif verb == "STOR" and scenario in REPLICABLE:
            with stores_lock:
                stores[0] += 1
                stall = scenario == "stall-uploads" or (scenario == "stall-first-upload" and stores[0] == 1)
            send("150 Go ahead")
            data, _ = data_listener.accept()
            if stall:
                time.sleep(120)
                data.close()
                continue
            while data.recv(65536):
                pass
            data.close()
            data_listener.close()
            send("226 Transfer complete")
        elif verb == "PWD" and scenario == "dos":
            send('257 "%s" is the current folder' % folder)
        elif verb == "CWD" and scenario == "dos":
            target = argument if argument.startswith("/") else folder.rstrip("/") + "/" + argument
            if target in ("/", "/My Folder"):
                folder = target
                send("250 Folder changed")
            else:
                send("550 Failed to change directory.")
        elif verb == "TYPE":
            send("200 Type set")
        elif verb == "PASV":
            data_listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            data_listener.bind((conn.getsockname()[0], 0))
            data_listener.listen(1)
            port = data_listener.getsockname()[1]
            send("227-Entering passive mode")
            send("227 Entering Passive Mode (192,168,1,2,%d,%d)." % (port // 256, port % 256))
        elif verb in ("LIST", "MLSD"):
            send("150 Here it comes")
            data, _ = data_listener.accept()
            if scenario == "endless-listing":
                endless(data, b"-rw-r--r-- 1 a a 3 Jan 1 2020 again and again\r\n" * 100)
            elif scenario == "silent-listing":
                time.sleep(30)
            elif scenario in REPLICABLE:
                pass
            elif folder == "/" and argument in ("", "/"):
                # The root holds the DOS listing; every other folder is empty.
                data.sendall(DOS_LISTING)
            data.close()
            data_listener.close()
            send("226 Done")
        elif verb == "MKD":
            send("550 Create directory operation failed.")
        elif verb == "RMD":
            send("550 Permission denied")
        elif verb == "STOR":
            if scenario == "silent-upload":
                send("150 Go ahead")
                data, _ = data_listener.accept()
                time.sleep(30)
                data.close()
                continue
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
    parser.add_argument("--address", default="127.0.0.1")
    args = parser.parse_args()
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((args.address, 0))
    listener.listen(4)
    print("ready %d" % listener.getsockname()[1], flush=True)
    log = open(args.log, "a", encoding="utf-8")

    def one(conn):
        try:
            serve(conn, args.scenario, log)
        except (OSError, EOFError):
            pass
        finally:
            conn.close()

    # Each connection on its own thread: a stalled one must not keep the
    # next test's client waiting.
    while True:
        conn, _ = listener.accept()
        threading.Thread(target=one, args=(conn,), daemon=True).start()


if __name__ == "__main__":
    sys.exit(main())
