"""What the loopback stand-ins share: arguments, the transcript, TLS contexts and control commands.

Every stand-in listens on 127.0.0.1 only. Its transcript has one line per event,
"hh:mm:ss.zzz #connection KIND text", as the practice server's has; the first line is
"LISTEN 127.0.0.1:<port>". Bytes are written as they are when printable ASCII, a backslash doubled,
every other byte as \\xHH.
"""

import argparse
import datetime
import os
import ssl
import sys
import threading

HOST = "127.0.0.1"

_TLS_VERSIONS = {
    "1.1": ssl.TLSVersion.TLSv1_1,
    "1.2": ssl.TLSVersion.TLSv1_2,
    "1.3": ssl.TLSVersion.TLSv1_3,
}


def escape(data):
    if isinstance(data, str):
        data = data.encode("utf-8", "surrogateescape")
    out = []
    for byte in data:
        if byte == 0x5C:
            out.append("\\\\")
        elif 0x20 <= byte < 0x7F:
            out.append(chr(byte))
        else:
            out.append("\\x%02X" % byte)
    return "".join(out)


class Transcript:
    """Thread-safe; standard output unless a file is given."""

    def __init__(self, path=None):
        self._lock = threading.Lock()
        self._file = open(path, "a", encoding="ascii") if path else sys.stdout
        self._next_connection = 0

    def new_connection(self):
        with self._lock:
            self._next_connection += 1
            return self._next_connection

    def log(self, connection, kind, text=b""):
        stamp = datetime.datetime.now().strftime("%H:%M:%S.%f")[:-3]
        line = "%s #%d %s %s\n" % (stamp, connection, kind, escape(text))
        with self._lock:
            self._file.write(line)
            self._file.flush()

    def lines(self, connection, kind, data):
        """One transcript line per line of data (CR LF or LF ended)."""
        if isinstance(data, str):
            data = data.encode("utf-8", "surrogateescape")
        for line in data.splitlines():
            self.log(connection, kind, line)


def argument_parser(description):
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    parser.add_argument("--transcript", help="append the transcript to this file instead of standard output")
    parser.add_argument("--cert", help="PEM certificate (chain) of the server; enables TLS")
    parser.add_argument("--key", help="PEM private key of --cert")
    parser.add_argument("--tls-max", choices=sorted(_TLS_VERSIONS), help="highest TLS version offered")
    parser.add_argument("--tls-min", choices=sorted(_TLS_VERSIONS), help="lowest TLS version offered")
    return parser


def add_login_arguments(parser, what):
    parser.add_argument("--user", default="korvanta", help="login name %s (default korvanta)" % what)
    parser.add_argument("--password", default="", help="password of --user")


def server_ssl_context(args):
    """The server's TLS context, or None without --cert."""
    if not args.cert:
        return None
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key or args.cert)
    if args.tls_min:
        context.minimum_version = _TLS_VERSIONS[args.tls_min]
    if args.tls_max:
        context.maximum_version = _TLS_VERSIONS[args.tls_max]
        if args.tls_max == "1.1":
            # OpenSSL 3 refuses TLS 1.1 at its default security level; the stand-in must offer it
            # so that a client can be seen refusing it.
            context.minimum_version = ssl.TLSVersion.TLSv1_1
            context.set_ciphers("DEFAULT:@SECLEVEL=0")
    return context


def announce(transcript, port):
    transcript.log(0, "LISTEN", "%s:%d" % (HOST, port))
    sys.stderr.write("listening on %s:%d\n" % (HOST, port))
    sys.stderr.flush()


def control_loop(transcript, commands):
    """Reads control commands from standard input in a thread of its own.

    commands maps a command word to a function of the rest of the line that returns an error text
    or None. "quit" ends the process; end of input leaves the server running.
    """

    def run():
        for raw in sys.stdin:
            line = raw.strip()
            if not line:
                continue
            word, _, rest = line.partition(" ")
            transcript.log(0, "CONTROL", line)
            if word == "quit":
                break
            handler = commands.get(word)
            error = handler(rest.strip()) if handler else "unknown command"
            if error:
                transcript.log(0, "ERROR", "%s: %s" % (line, error))
        else:
            return
        sys.stdout.flush()
        os._exit(0)

    threading.Thread(target=run, daemon=True).start()
