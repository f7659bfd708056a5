#!/usr/bin/python3
"""Local web space: an FTP server and an HTTP server showing the same folder.

Both listen on 127.0.0.1. A port of 0 picks a free one; the ports in use are
written to the --etat file ("ftp=PORT" and "http=PORT" lines) once both
servers accept connections. Every FTP command received is appended to the
--journal file (password hidden), so tests can check the requests made.
"""
import argparse
import functools
import http.server
import logging
import os
import signal
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer


def main():
    p = argparse.ArgumentParser(description=__doc__)
    p.add_argument("--racine", required=True, help="folder shown by both servers")
    p.add_argument("--ftp-port", type=int, default=0)
    p.add_argument("--http-port", type=int, default=0)
    p.add_argument("--utilisateur", default="orvane")
    p.add_argument("--mot-de-passe", default="orvane")
    p.add_argument("--anonyme", action="store_true",
                   help="also accept the anonymous user, with write access (local demo only)")
    p.add_argument("--etat", help="file receiving the ports once ready")
    p.add_argument("--journal", help="file receiving every FTP command")
    p.add_argument("--tls-cert", help="PEM certificate and key: offer explicit FTPS")
    p.add_argument("--couper-apres", type=int, default=0,
                   help="close the data connection after this many bytes of an upload (tests)")
    args = p.parse_args()

    root = os.path.abspath(args.racine)
    os.makedirs(root, exist_ok=True)
    logging.basicConfig(level=logging.WARNING)

    journal_lock = threading.Lock()

    base = FTPHandler
    if args.tls_cert:
        from pyftpdlib.handlers import TLS_FTPHandler
        base = TLS_FTPHandler
        base.certfile = args.tls_cert
        base.tls_control_required = False
        base.tls_data_required = False

    class Handler(base):
        def pre_process_command(self, line, cmd, arg):
            if args.journal:
                shown = "PASS ****" if cmd == "PASS" else line
                with journal_lock, open(args.journal, "a", encoding="utf-8") as f:
                    f.write(shown + "\n")
            return super().pre_process_command(line, cmd, arg)

    if args.couper_apres > 0:
        from pyftpdlib.handlers import DTPHandler

        class CuttingDTP(DTPHandler):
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

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.utilisateur, args.mot_de_passe, root, perm="elradfmwMT")
    if args.anonyme:
        authorizer.add_anonymous(root, perm="elradfmwMT")
    Handler.authorizer = authorizer
    Handler.passive_ports = None
    Handler.use_encoding = "utf8"
    Handler.banner = "Espace web local Orvane"

    ftp = FTPServer(("127.0.0.1", args.ftp_port), Handler)
    ftp.max_cons = 64

    class QuietHandler(http.server.SimpleHTTPRequestHandler):
        def log_message(self, *a):
            pass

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

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    ftp.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
