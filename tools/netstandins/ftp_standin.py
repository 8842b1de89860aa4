#!/usr/bin/python3
"""Loopback FTP stand-in on pyftpdlib: see README.md."""

import logging
import os
import socket
import struct
import sys
import time
import types
import zlib

# The stand-ins run from the source tree, which gets no compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from OpenSSL import SSL  # noqa: E402
from pyftpdlib.authorizers import DummyAuthorizer  # noqa: E402
from pyftpdlib.handlers import DTPHandler, FTPHandler, TLS_DTPHandler, TLS_FTPHandler  # noqa: E402
from pyftpdlib.servers import FTPServer  # noqa: E402

import standin_common as common  # noqa: E402

_PYOPENSSL_VERSIONS = {"1.1": SSL.TLS1_1_VERSION, "1.2": SSL.TLS1_2_VERSION, "1.3": SSL.TLS1_3_VERSION}


def tls_context(args):
    context = SSL.Context(SSL.TLS_SERVER_METHOD)
    context.use_certificate_chain_file(args.cert)
    context.use_privatekey_file(args.key or args.cert)
    if args.tls_min:
        context.set_min_proto_version(_PYOPENSSL_VERSIONS[args.tls_min])
    if args.tls_max:
        context.set_max_proto_version(_PYOPENSSL_VERSIONS[args.tls_max])
        if args.tls_max == "1.1":
            context.set_min_proto_version(SSL.TLS1_1_VERSION)
            context.set_cipher_list(b"DEFAULT:@SECLEVEL=0")
    return context


def make_handler(args, transcript):
    base = TLS_FTPHandler if args.cert else FTPHandler
    dtp_base = TLS_DTPHandler if args.cert else DTPHandler

    class DeflatingProducer:
        """MODE Z: the producer's bytes as one zlib stream, its end after the last of them."""

        def __init__(self, producer):
            self.producer = producer
            self.compressor = zlib.compressobj()
            self.plain = 0
            self.ended = False

        def more(self):
            while not self.ended:
                data = self.producer.more()
                if not data:
                    self.ended = True
                    return self.compressor.flush()
                self.plain += len(data)
                out = self.compressor.compress(data)
                if out:
                    return out
            return b""

    class DataHandler(dtp_base):
        """Sends at most --rate bytes a second, and at most --reset-after bytes before it resets;
        deflates and inflates the data while the control connection is in MODE Z."""

        throttle_start = None
        throttler = None
        deflating = None
        inflater = None
        inflated = 0

        def use_sendfile(self):
            if getattr(self.cmd_channel, "mode_z", False):
                return False
            return super().use_sendfile()

        def push(self, data):
            if getattr(self.cmd_channel, "mode_z", False):
                compressor = zlib.compressobj()
                self.deflating = types.SimpleNamespace(plain=len(data))
                data = compressor.compress(data) + compressor.flush()
            super().push(data)

        def push_with_producer(self, producer):
            if getattr(self.cmd_channel, "mode_z", False):
                self.deflating = producer = DeflatingProducer(producer)
            super().push_with_producer(producer)

        def enable_receiving(self, type, cmd):
            super().enable_receiving(type, cmd)
            if getattr(self.cmd_channel, "mode_z", False):
                self.inflater = zlib.decompressobj()
                wrapper = self._data_wrapper

                def inflate(chunk):
                    if self.inflater.eof:
                        raise ValueError("data after the end of the zlib stream")
                    data = self.inflater.decompress(chunk)
                    self.inflated += len(data)
                    return wrapper(data) if wrapper is not None else data

                self._data_wrapper = inflate

        def readable(self):
            # A client may start the TLS handshake of a data connection before it sends the transfer
            # command; pyftpdlib would take that early input for a closed connection.
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

        def send(self, data):
            if args.rate:
                now = time.monotonic()
                if self.throttle_start is None:
                    self.throttle_start = now
                # A tenth of a second's worth ahead at most, so that the pauses stay short and the
                # last one does not hold back the end of the transfer.
                room = int(args.rate * (now - self.throttle_start)) + max(1, args.rate // 10) - self.tot_bytes_sent
                if room <= 0:
                    self.pause(0.02)
                    return 0
                data = data[:room]
            limit = args.reset_after
            if limit is not None:
                room = limit - self.tot_bytes_sent
                if room <= 0:
                    self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
                    self.cmd_channel.transcript_log("RESET", "data connection after %d bytes" % self.tot_bytes_sent)
                    self.close()
                    return 0
                data = data[:room]
            return super().send(data)

        def pause(self, seconds):
            self.del_channel()
            if self.throttler is not None and not self.throttler.cancelled:
                self.throttler.cancel()
            self.throttler = self.ioloop.call_later(seconds, lambda: self.add_channel(events=self.ioloop.WRITE),
                                                    _errback=self.handle_error)

        def close(self):
            if self.throttler is not None and not self.throttler.cancelled:
                self.throttler.cancel()
            if not self._closed and self.inflater is not None:
                # A stream that did not reach its end is no complete file.
                if not self.inflater.eof:
                    self.cmd_channel.transcript_log("ERROR", "zlib stream incomplete")
                    self._resp = ("451 Compressed data incomplete.", logging.warning)
                self.cmd_channel.transcript_log(
                    "DEFLATE", "received %d bytes, %d inflated" % (self.tot_bytes_received, self.inflated))
            if not self._closed and self.deflating is not None:
                self.cmd_channel.transcript_log(
                    "DEFLATE", "sent %d bytes as %d" % (self.deflating.plain, self.tot_bytes_sent))
            super().close()

    class Handler(base):
        dtp_handler = DataHandler
        # sendfile() would pass the data handler's send(), which cuts and throttles.
        use_sendfile = not (args.reset_after or args.rate)

        def on_connect(self):
            self.connection_number = transcript.new_connection()
            self.transcript_log("CONNECT", "%s:%d" % self.remote_ip_port())

        def remote_ip_port(self):
            return self.remote_ip, self.remote_port

        def transcript_log(self, kind, text):
            transcript.log(getattr(self, "connection_number", 0), kind, text)

        greeted = False

        def handle(self):
            self.on_connect()
            # Implicit TLS: the handshake comes first, the greeting once it is done.
            if args.implicit_tls:
                self.secure_connection(self.ssl_context)
                return
            self.greet()

        def greet(self):
            # pyftpdlib sends a greeting of one line only.
            self.greeted = True
            if not self._closed and not self._closing:
                lines = self.banner.split("\n")
                for line in lines[:-1]:
                    self.push("220-%s\r\n" % line)
                self.respond("220 %s" % lines[-1])

        def ftp_USER(self, line):
            # As the site proxy: "USER name@host[:port]" names where to go on to.
            if args.site_proxy:
                name, at, target = line.rpartition("@")
                if not at:
                    self.respond("530 The site proxy needs user@host.")
                    return
                self.transcript_log("SITE-PROXY", target)
                line = name
            super().ftp_USER(line)

        def on_disconnect(self):
            self.transcript_log("CLOSE", "")

        def pre_process_command(self, line, cmd, arg):
            self.transcript_log("RECV", line)
            super().pre_process_command(line, cmd, arg)

        def push(self, s):
            for line in s.splitlines():
                self.transcript_log("SEND", line)
            super().push(s)

        def handle_ssl_established(self):
            self.transcript_log("TLS", "control connection secured")
            if args.implicit_tls and not self.greeted:
                self.greet()

        def handle_failed_ssl_handshake(self):
            self.transcript_log("TLS-ERROR", "handshake failed")
            super().handle_failed_ssl_handshake()

        def ftp_EPSV(self, line):
            if args.no_epsv:
                self.respond("502 EPSV not implemented.")
                return
            super().ftp_EPSV(line)

        mode_z = False

        def ftp_FEAT(self, line):
            if args.mode_z and "MODE Z" not in self._extra_feats:
                self._extra_feats.append("MODE Z")
            super().ftp_FEAT(line)

        def ftp_MODE(self, line):
            if args.mode_z and line.strip().upper() == "Z":
                self.mode_z = True
                self.respond("200 MODE Z ok.")
                return
            if line.strip().upper() == "S":
                self.mode_z = False
            super().ftp_MODE(line)

        def ftp_MLSD(self, path):
            if args.no_mlsd:
                self.respond("502 MLSD not implemented.")
                return
            super().ftp_MLSD(path)

    if args.pasv_address:
        Handler.masquerade_address = args.pasv_address
    if args.cert:
        Handler.ssl_context = tls_context(args)
        Handler.tls_control_required = args.tls_required
        Handler.tls_data_required = args.tls_required
    return Handler


def main():
    parser = common.argument_parser("Loopback FTP stand-in with explicit or implicit TLS (pyftpdlib).")
    parser.add_argument("--root", required=True, help="folder the user sees as /")
    common.add_login_arguments(parser, "of the one user")
    parser.add_argument("--tls-required", action="store_true", help="refuse USER, PASS and data without TLS")
    parser.add_argument("--implicit-tls", action="store_true",
                        help="with --cert: TLS from the first byte (FTPS, as on port 990), AUTH TLS not needed")
    parser.add_argument("--site-proxy", action="store_true",
                        help="act as an FTP site proxy: USER name@host[:port], the target logged as SITE-PROXY")
    parser.add_argument("--pasv-address", help="address PASV names instead of the server's own")
    parser.add_argument("--no-epsv", action="store_true", help="answer EPSV with 502, so that clients use PASV")
    parser.add_argument("--no-mlsd", action="store_true", help="answer MLSD with 502, so that clients use LIST")
    parser.add_argument("--mode-z", action="store_true",
                        help="offer MODE Z (FEAT): data connections then carry one zlib stream each")
    parser.add_argument("--reset-after", type=int, help="reset every data connection after this many bytes")
    parser.add_argument("--rate", type=int, help="send data at most this many bytes a second")
    parser.add_argument("--banner", default="Korvanta FTP stand-in ready.",
                        help="the greeting; \\n in it starts a new line (a multi-line 220 reply)")
    args = parser.parse_args()
    if args.implicit_tls and not args.cert:
        parser.error("--implicit-tls needs --cert")

    logging.basicConfig(level=logging.CRITICAL)
    transcript = common.Transcript(args.transcript)
    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, os.path.abspath(args.root), perm="elradfmwMT")
    handler = make_handler(args, transcript)
    handler.authorizer = authorizer
    handler.banner = args.banner.replace("\\n", "\n")
    server = FTPServer((common.HOST, args.port), handler)

    common.announce(transcript, server.socket.getsockname()[1])
    common.control_loop(transcript, {})
    server.serve_forever(handle_exit=False)


if __name__ == "__main__":
    main()
