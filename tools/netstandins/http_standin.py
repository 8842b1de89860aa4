#!/usr/bin/python3
"""Loopback HTTP and HTTPS stand-in on Python's http.server: see README.md."""

import base64
import email.utils
import os
import socket
import ssl
import struct
import sys
import time
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# The stand-ins run from the source tree, which gets no compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import standin_common as common  # noqa: E402

CHUNK = 64 * 1024


def pattern(offset, length):
    """The bytes of /bytes/N: their position modulo 251, so a shifted or lost block shows."""
    return bytes((offset + i) % 251 for i in range(length))


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "KorvantaHTTPStandIn/1.0"

    # Set by main().
    transcript = None
    args = None

    def setup(self):
        self.connection_number = self.transcript.new_connection()
        self.transcript.log(self.connection_number, "CONNECT", "%s:%d" % self.client_address)
        super().setup()

    def finish(self):
        try:
            super().finish()
        finally:
            self.transcript.log(self.connection_number, "CLOSE", "")

    def log_message(self, format, *args):
        pass

    def send_response_only(self, code, message=None):
        super().send_response_only(code, message)
        self.transcript.log(self.connection_number, "SEND", "%d %s" % (code, message or self.responses.get(code, ("",))[0]))

    def handle_one_request(self):
        try:
            super().handle_one_request()
        except (ConnectionError, ssl.SSLError) as error:
            self.transcript.log(self.connection_number, "ERROR", str(error))
            self.close_connection = True

    def parse_request(self):
        ok = super().parse_request()
        if ok:
            self.transcript.log(self.connection_number, "RECV", self.requestline)
            for name, value in self.headers.items():
                self.transcript.log(self.connection_number, "HEADER", "%s: %s" % (name, value))
        return ok

    # --- routing

    def do_GET(self):
        self.route(body=True)

    def do_HEAD(self):
        self.route(body=False)

    def do_POST(self):
        self.route(body=True)

    def do_PUT(self):
        self.route(body=True)

    def route(self, body):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
        parts = [urllib.parse.unquote(p) for p in url.path.split("/") if p]
        request_body = self.read_body()
        if not parts:
            return self.reply(200, b"Korvanta HTTP stand-in\n", body=body)
        head, rest = parts[0], parts[1:]
        if head == "auth":
            if not self.authorized():
                return self.reply(401, b"Unauthorized\n", body=body,
                                  headers={"WWW-Authenticate": 'Basic realm="standin"'})
            if not rest:
                return self.reply(200, b"authorized\n", body=body)
            head, rest = rest[0], rest[1:]
        if head == "files":
            return self.serve_file("/".join(rest), body)
        if head == "bytes" and rest:
            return self.serve_bytes(int(rest[0]), body)
        if head == "status" and rest:
            code = int(rest[0])
            return self.reply(code, ("status %d\n" % code).encode(), body=body)
        if head == "redirect" and rest:
            count = int(rest[0])
            if count <= 0:
                return self.reply(200, b"redirected\n", body=body)
            return self.reply(302, b"", body=body, headers={"Location": "/redirect/%d" % (count - 1)})
        if head == "relocate":
            target = query.get("to", [""])[0]
            return self.reply(int(query.get("code", ["302"])[0]), b"", body=body, headers={"Location": target})
        if head == "echo":
            content_type = self.headers.get("Content-Type", "application/octet-stream")
            return self.reply(200, request_body, body=body, headers={"Content-Type": content_type})
        if head == "headers":
            text = "".join("%s: %s\r\n" % item for item in self.headers.items())
            return self.reply(200, text.encode("utf-8", "surrogateescape"), body=body)
        if head == "cookie":
            return self.reply(200, b"cookie\n", body=body,
                              headers={"Set-Cookie": query.get("set", ["a=b"])[0]})
        if head == "lastmodified":
            return self.reply(200, b"lastmodified\n", body=body,
                              headers={"Last-Modified": query.get("value", [""])[0]})
        if head == "reset" and rest:
            return self.reset_after(int(rest[0]))
        if head == "silent":
            return self.stay_silent()
        return self.reply(404, b"not found\n", body=body)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = bytearray()
            while True:
                size = int(self.rfile.readline().split(b";")[0].strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return bytes(data)
                data += self.rfile.read(size)
                self.rfile.readline()
        return self.rfile.read(length) if length else b""

    def authorized(self):
        expected = base64.b64encode(("%s:%s" % (self.args.user, self.args.password)).encode("utf-8")).decode()
        return self.headers.get("Authorization", "") == "Basic " + expected

    def reply(self, code, data, body=True, headers=None):
        self.send_response(code)
        for name, value in (headers or {}).items():
            self.send_header(name, value)
        if not headers or "Content-Type" not in headers:
            self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if body:
            self.wfile.write(data)

    def serve_file(self, relative, body):
        root = os.path.realpath(self.args.root or ".")
        path = os.path.realpath(os.path.join(root, relative))
        if not path.startswith(root + os.sep) or not os.path.isfile(path):
            return self.reply(404, b"not found\n", body=body)
        size = os.path.getsize(path)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", email.utils.formatdate(os.path.getmtime(path), usegmt=True))
        self.end_headers()
        if body:
            with open(path, "rb") as f:
                while True:
                    block = f.read(CHUNK)
                    if not block:
                        break
                    self.wfile.write(block)

    def serve_bytes(self, count, body):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(count))
        self.end_headers()
        if not body:
            return
        block = pattern(0, 251 * (CHUNK // 251))
        sent = 0
        while sent < count:
            piece = block[: min(len(block), count - sent)]
            self.wfile.write(piece)
            sent += len(piece)

    def reset_after(self, count):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(2 * count))
        self.end_headers()
        self.wfile.write(pattern(0, count))
        self.wfile.flush()
        self.transcript.log(self.connection_number, "RESET", "after %d bytes" % count)
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
        self.close_connection = True
        self.connection.close()

    def stay_silent(self):
        self.transcript.log(self.connection_number, "SILENT", "")
        self.connection.settimeout(None)
        try:
            while self.connection.recv(CHUNK):
                pass
        except OSError:
            pass
        self.close_connection = True


class Server(ThreadingHTTPServer):
    daemon_threads = True
    ssl_context = None

    def finish_request(self, request, client_address):
        if self.ssl_context is not None:
            try:
                request = self.ssl_context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError) as error:
                Handler.transcript.log(0, "TLS-ERROR", "%s:%d %s" % (client_address[0], client_address[1], error))
                return
        super().finish_request(request, client_address)

    def handle_error(self, request, client_address):
        Handler.transcript.log(0, "ERROR", "%s:%d %s" % (client_address[0], client_address[1], sys.exc_info()[1]))


def main():
    parser = common.argument_parser("Loopback HTTP and HTTPS stand-in.")
    parser.add_argument("--root", help="folder served below /files/")
    common.add_login_arguments(parser, "below /auth/")
    args = parser.parse_args()

    Handler.transcript = common.Transcript(args.transcript)
    Handler.args = args
    server = Server((common.HOST, args.port), Handler)
    server.ssl_context = common.server_ssl_context(args)
    common.announce(Handler.transcript, server.server_address[1])
    common.control_loop(Handler.transcript, {})
    server.serve_forever()


if __name__ == "__main__":
    main()
