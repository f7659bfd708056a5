#!/usr/bin/python3
"""Local web space: an FTP server and an HTTP server showing the same folder.

Both listen on 127.0.0.1. A port of 0 picks a free one; the ports in use are
written to the --etat file ("ftp=PORT" and "http=PORT" lines) once both
servers accept connections. Every FTP command received is appended to the
--journal file (password hidden), so tests can check the requests made.

The HTTP server honours the access files the way hosts serving plain files
do: no ".ht*" file is ever served (403), and the nearest ".htaccess" up the
tree may ask for HTTP Basic authentication (AuthType Basic, AuthName,
AuthUserFile with an absolute path, Require valid-user; bcrypt "$2y$"
hashes) and turn off folder listings (Options -Indexes).
"""
import argparse
import base64
import ctypes
import ctypes.util
import functools
import http.server
import logging
import os
import signal
import socket
import sys
import threading
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.ioloop import RetryError
from pyftpdlib.servers import FTPServer


def read_rules(path):
    """The directives of one .htaccess that this server knows; others are
    left alone, as a host's own lines are."""
    rules = {"type": "", "name": "", "user_file": "", "require": False, "options": []}
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            words = line.strip().split(None, 1)
            if not words or words[0].startswith("#"):
                continue
            key, value = words[0].lower(), (words[1] if len(words) > 1 else "").strip()
            if key == "authtype":
                rules["type"] = value.lower()
            elif key == "authname":
                rules["name"] = value.strip('"')
            elif key == "authuserfile":
                rules["user_file"] = value.strip('"')
            elif key == "require":
                rules["require"] = value.split()[:1] == ["valid-user"]
            elif key == "options":
                rules["options"] += [w.lower() for w in value.split()]
    return rules


def nearest_rules(path):
    """The rules of the nearest .htaccess from the file's folder up to the
    served folder; (None, None) when there is none."""
    folder = path if os.path.isdir(path) else os.path.dirname(path)
    top = os.getcwd()
    while True:
        candidate = os.path.join(folder, ".htaccess")
        if os.path.isfile(candidate):
            return read_rules(candidate), folder
        if os.path.normpath(folder) == os.path.normpath(top) or os.path.dirname(folder) == folder:
            return None, None
        folder = os.path.dirname(folder)


_libcrypt = None
# crypt() answers in one static buffer: one check at a time across the
# server's threads, or two requests at once read each other's hash.
_crypt_lock = threading.Lock()


def crypt_matches(password, stored):
    """libxcrypt's own check, as the hosts' servers run it."""
    global _libcrypt
    with _crypt_lock:
        if _libcrypt is None:
            _libcrypt = ctypes.CDLL(ctypes.util.find_library("crypt") or "libcrypt.so.1")
            _libcrypt.crypt.restype = ctypes.c_char_p
            _libcrypt.crypt.argtypes = [ctypes.c_char_p, ctypes.c_char_p]
        result = _libcrypt.crypt(password.encode("utf-8"), stored.encode("ascii", "replace"))
        return result is not None and not result.startswith(b"*") and \
            result.decode("ascii") == stored


def check_basic(rules, authorization):
    """200 when the request's user and password are in the user file, 401
    when not, 500 when the rule cannot be applied."""
    if rules["type"] != "basic" or not os.path.isabs(rules["user_file"]) or \
            not os.path.isfile(rules["user_file"]):
        return 500
    scheme, _, encoded = authorization.partition(" ")
    if scheme.lower() != "basic":
        return 401
    try:
        user, _, password = base64.b64decode(encoded.strip()).decode("utf-8").partition(":")
    except (ValueError, UnicodeDecodeError):
        return 401
    with open(rules["user_file"], encoding="utf-8", errors="replace") as f:
        for line in f:
            name, _, stored = line.strip().partition(":")
            if name == user and stored:
                if not stored.startswith(("$2y$", "$2b$", "$2a$")):
                    return 500  # a hash format this server does not know
                return 200 if crypt_matches(password, stored) else 401
    return 401


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--racine", required=True, help="folder shown by both servers")
    p.add_argument("--ftp-port", type=int, default=0)
    p.add_argument("--http-port", type=int, default=0)
    p.add_argument("--utilisateur", help="account with write access (needs --mot-de-passe)")
    p.add_argument("--mot-de-passe")
    p.add_argument("--anonyme", action="store_true",
                   help="also accept the anonymous user, with write access (local demo only)")
    p.add_argument("--suivre-parent", action="store_true",
                   help="stop when the process that started the servers ends (tests)")
    p.add_argument("--etat", help="file receiving the ports once ready")
    p.add_argument("--journal", help="file receiving every FTP command")
    p.add_argument("--tls-cert", help="PEM certificate and key: offer explicit FTPS")
    p.add_argument("--couper-apres", type=int, default=0,
                   help="drop both connections after this many bytes of an upload (tests)")
    p.add_argument("--bloquer-envois", action="store_true",
                   help="accept an upload's data connection, then read and answer nothing (tests)")
    p.add_argument("--plein-apres", type=int, default=0,
                   help="refuse uploads with 452 after this many bytes, as a full disk (tests)")
    p.add_argument("--lecture-seule", action="store_true",
                   help="the account may read but not write: 550 on MKD and STOR (tests)")
    p.add_argument("--sans-renommer", action="store_true",
                   help="the account may not rename: 550 on RNFR, as some hosts answer (tests)")
    p.add_argument("--sans-remplacer", action="store_true",
                   help="RNTO onto an existing file is refused with 550 (tests)")
    p.add_argument("--couper-a", metavar="COMMANDE:N",
                   help="the server dies on receiving the Nth such command, before doing it (tests)")
    p.add_argument("--bloquer-a", metavar="COMMANDE:N",
                   help="the Nth such command is never answered (tests)")
    p.add_argument("--perdre-reponse-a", metavar="COMMANDE:N",
                   help="the Nth such command is carried out, then its connection is dropped "
                        "before the reply (tests)")
    p.add_argument("--ignorer-htaccess", action="store_true",
                   help="serve as a host that does not honour .htaccess (still 403 for .ht*)")
    p.add_argument("--refuser-htaccess", action="store_true",
                   help="answer 500 under any .htaccess, as a host that forbids its rules (tests)")
    p.add_argument("--refuser-sous", metavar="DOSSIER",
                   help="refuse uploads with 550 under this folder of the root (tests)")
    args = p.parse_args()
    if bool(args.utilisateur) != (args.mot_de_passe is not None):
        p.error("--utilisateur and --mot-de-passe go together")
    if not args.utilisateur and not args.anonyme:
        p.error("give an account (--utilisateur, --mot-de-passe) or --anonyme")

    root = os.path.abspath(args.racine)
    for name in ("tls_cert", "etat", "journal"):
        if getattr(args, name):
            setattr(args, name, os.path.abspath(getattr(args, name)))
    os.makedirs(root, exist_ok=True)
    # pyftpdlib's CWD reads the process's own current directory: it must exist
    # for the server's whole life, whatever becomes of the folder it was started in.
    os.chdir(root)
    logging.basicConfig(level=logging.WARNING)
    # Write access for the anonymous account is what a local demo wants.
    warnings.filterwarnings("ignore", message="write permissions assigned to anonymous")

    journal_lock = threading.Lock()

    def command_step(text):
        if not text:
            return None
        command, _, count = text.partition(":")
        return command.upper(), int(count or 1)

    cut_at = command_step(args.couper_a)
    stall_at = command_step(args.bloquer_a)
    lose_at = command_step(args.perdre_reponse_a)
    seen = {}

    base = FTPHandler
    if args.tls_cert:
        from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

        class TlsDTP(TLS_DTPHandler):
            # Clients start the data channel's handshake before sending the
            # transfer command; the base class takes those early bytes for a
            # disconnection and closes the channel.
            def readable(self):
                if self._ssl_accepting:
                    return True
                return super().readable()

        class TlsHandler(TLS_FTPHandler):
            certfile = args.tls_cert
            tls_control_required = False
            tls_data_required = False
            dtp_handler = TlsDTP

        base = TlsHandler

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if args.journal:
                shown = "PASS ****" if cmd == "PASS" else line
                with journal_lock, open(args.journal, "a", encoding="utf-8") as f:
                    f.write(shown + "\n")
            seen[cmd] = seen.get(cmd, 0) + 1
            if cut_at == (cmd, seen[cmd]):
                os._exit(0)  # the link is gone: no reply, no more server
            if stall_at == (cmd, seen[cmd]):
                return  # never answered
            self.lose_reply = lose_at == (cmd, seen[cmd])
            return super().pre_process_command(line, cmd, arg)

        def respond(self, resp, logfun=logging.debug):
            if getattr(self, "lose_reply", False):
                self.lose_reply = False
                self.close()  # done, but the reply is lost with the link
                return
            return super().respond(resp, logfun)

        def ftp_STOR(self, file, mode="w"):
            if args.refuser_sous:
                refused = os.path.realpath(os.path.join(root, args.refuser_sous))
                target = os.path.realpath(file)
                if os.path.commonpath([refused, target]) == refused:
                    self.respond("550 Envoi refusé dans ce dossier.")
                    return
            return super().ftp_STOR(file, mode)

        def ftp_RNTO(self, path):
            if args.sans_remplacer and self._rnfr and self.fs.lexists(path):
                self._rnfr = None
                self.respond("550 File exists.")
                return
            return super().ftp_RNTO(path)

    if args.couper_apres > 0:
        class CuttingDTP(Handler.dtp_handler):
            # The server drops both connections as a failing link would: no
            # reply to the transfer, the control connection closed.
            def handle_read(self):
                super().handle_read()
                if self.receive and self.tot_bytes_received >= args.couper_apres \
                        and not self._closed:
                    command = self.cmd_channel
                    self._resp = None
                    self.close()
                    command.close()

            # The base class binds handle_read_event to its own handle_read.
            handle_read_event = handle_read

        Handler.dtp_handler = CuttingDTP

    if args.bloquer_envois:
        class StallingDTP(Handler.dtp_handler):
            # A stalled server: the data connection stays open, nothing is
            # read from it and no reply ever comes.
            def readable(self):
                if self.receive:
                    return False
                return super().readable()

        Handler.dtp_handler = StallingDTP

    if args.plein_apres > 0:
        class FullDTP(Handler.dtp_handler):
            # A full disk: the bytes that fitted stay written, the rest is
            # read and dropped, and the transfer ends with 452 once the client
            # has sent it all. Closing the data connection at once would race
            # the client's sending: it could see a reset before the reply.
            plein = False

            def handle_read(self):
                if not self.plein:
                    super().handle_read()
                    if self.receive and self.tot_bytes_received >= args.plein_apres \
                            and not self._closed:
                        self.plein = True
                    return
                try:
                    self.recv(self.ac_in_buffer_size)  # calls handle_close at the end
                except RetryError:
                    pass
                except socket.error:
                    self.handle_error()

            def handle_close(self):
                if self.plein and not self._closed:
                    self.transfer_finished = False
                    self._resp = ("452 Espace disque insuffisant.", logging.info)
                    self.close()
                    return
                super().handle_close()

            handle_read_event = handle_read

        Handler.dtp_handler = FullDTP

    authorizer = DummyAuthorizer()
    perm = "elr" if args.lecture_seule else "elradfmwMT"
    if args.sans_renommer:
        perm = perm.replace("f", "")
    if args.utilisateur:
        authorizer.add_user(args.utilisateur, args.mot_de_passe, root, perm=perm)
    if args.anonyme:
        authorizer.add_anonymous(root, perm=perm)
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.use_encoding = "utf8"
    Handler.banner = "Espace web local Orvane"

    ftp = FTPServer(("127.0.0.1", args.ftp_port), Handler)
    ftp.max_cons = 64

    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def do_GET(self):
            if self.allowed():
                super().do_GET()

        def do_HEAD(self):
            if self.allowed():
                super().do_HEAD()

        def allowed(self):
            path = self.translate_path(self.path)
            relative = os.path.relpath(path, root)
            if any(part.startswith(".ht") for part in relative.split(os.sep)):
                self.send_error(403, "Forbidden")
                return False
            if args.ignorer_htaccess:
                return True
            rules, folder = nearest_rules(path)
            if rules is None:
                return True
            if args.refuser_htaccess:
                self.send_error(500, "Internal Server Error")
                return False
            if "-indexes" in rules["options"] and os.path.isdir(path) and \
                    not os.path.exists(os.path.join(path, "index.html")):
                self.send_error(403, "Forbidden")
                return False
            if not rules["require"]:
                return True
            verdict = check_basic(rules, self.headers.get("Authorization", ""))
            if verdict == 200:
                return True
            if verdict == 401:
                self.send_response(401, "Unauthorized")
                self.send_header("WWW-Authenticate",
                                 'Basic realm="%s"' % rules["name"].replace('"', ""))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return False
            self.send_error(500, "Internal Server Error")
            return False

        def end_headers(self):
            # Pages are rewritten often; the reader must never show a stale copy.
            self.send_header("Cache-Control", "no-store")
            super().end_headers()

    httpd = http.server.ThreadingHTTPServer(
        ("127.0.0.1", args.http_port), functools.partial(QuietHandler, directory=root))
    threading.Thread(target=httpd.serve_forever, daemon=True).start()

    ftp_port = ftp.socket.getsockname()[1]
    http_port = httpd.server_address[1]
    if args.etat:
        tmp = args.etat + ".tmp"
        with open(tmp, "w", encoding="utf-8") as f:
            f.write("ftp=%d\nhttp=%d\n" % (ftp_port, http_port))
        os.replace(tmp, args.etat)
    print("FTP ftp://127.0.0.1:%d  HTTP http://127.0.0.1:%d  dossier %s" % (ftp_port, http_port, root),
          flush=True)

    def stop(*_):
        httpd.shutdown()
        ftp.close_all()
        sys.exit(0)

    # A test that crashes never stops its server: leave with the parent, so no
    # server outlives its test and keeps the test runner waiting.
    parent = os.getppid()

    def watch_parent():
        while True:
            if os.getppid() != parent:
                os._exit(0)
            threading.Event().wait(0.5)

    if args.suivre_parent:
        threading.Thread(target=watch_parent, daemon=True).start()

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    ftp.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
