#!/usr/bin/python3
"""Loopback SOCKS 4, 4A, 5 and HTTP proxy stand-in on one port: see README.md."""

import base64
import os
import select
import socket
import socketserver
import struct
import sys
import urllib.parse

# The stand-ins run from the source tree, which gets no compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import standin_common as common  # noqa: E402

BLOCK = 64 * 1024


def loopback(host):
    """Only loopback targets: the stand-in must never relay anywhere else."""
    try:
        infos = socket.getaddrinfo(host, None, socket.AF_INET)
    except OSError:
        return None
    for info in infos:
        address = info[4][0]
        if address.startswith("127."):
            return address
    return None


class Handler(socketserver.BaseRequestHandler):
    # Set by main().
    transcript = None
    args = None

    def log(self, kind, text=""):
        self.transcript.log(self.number, kind, text)

    def handle(self):
        self.number = self.transcript.new_connection()
        self.log("CONNECT", "%s:%d" % self.client_address)
        self.buffer = bytearray()
        try:
            first = self.fill(1)[:1]
            if first == b"\x04":
                self.socks4()
            elif first == b"\x05":
                self.socks5()
            elif first:
                self.http()
        except (OSError, ValueError, struct.error) as error:
            self.log("ERROR", str(error))
        finally:
            self.log("CLOSE", "")

    def fill(self, count):
        """At least count bytes ahead in the buffer (fewer only when the client closed)."""
        while len(self.buffer) < count:
            data = self.request.recv(BLOCK)
            if not data:
                break
            self.buffer += data
        return bytes(self.buffer)

    def read(self, count):
        if len(self.fill(count)) < count:
            raise ValueError("connection closed in the handshake")
        data = bytes(self.buffer[:count])
        del self.buffer[:count]
        return data

    def readline(self, limit=8192):
        while b"\n" not in self.buffer and len(self.buffer) < limit:
            data = self.request.recv(BLOCK)
            if not data:
                break
            self.buffer += data
        end = self.buffer.find(b"\n")
        end = len(self.buffer) if end < 0 else end + 1
        line = bytes(self.buffer[:end])
        del self.buffer[:end]
        return line

    def read_until_nul(self):
        data = bytearray()
        while True:
            byte = self.read(1)
            if byte == b"\x00":
                return bytes(data)
            data += byte

    def upstream(self, host, port):
        address = loopback(host)
        if address is None:
            self.log("REFUSED", "%s:%d (not a loopback address)" % (host, port))
            return None
        try:
            return socket.create_connection((address, port), timeout=10)
        except OSError as error:
            self.log("REFUSED", "%s:%d %s" % (host, port, error))
            return None

    # --- SOCKS 4 and 4A

    def socks4(self):
        version, command, port = struct.unpack("!BBH", self.read(4))
        ip = self.read(4)
        user = self.read_until_nul().decode("utf-8", "replace")
        host = socket.inet_ntoa(ip)
        kind = "SOCKS4"
        if ip[:3] == b"\x00\x00\x00" and ip[3] != 0:
            host = self.read_until_nul().decode("utf-8", "replace")
            kind = "SOCKS4A"
        self.log(kind, "CONNECT %s:%d user=%s" % (host, port, user))
        target = self.upstream(host, port) if command == 1 else None
        if target is None:
            self.request.sendall(b"\x00\x5b" + b"\x00" * 6)
            return
        self.request.sendall(b"\x00\x5a" + b"\x00" * 6)
        self.relay(target)

    # --- SOCKS 5 (RFC 1928, login RFC 1929)

    def socks5(self):
        _, count = struct.unpack("!BB", self.read(2))
        methods = self.read(count)
        wanted = 2 if self.args.password else 0
        if wanted not in methods:
            self.log("SOCKS5", "no acceptable method")
            self.request.sendall(b"\x05\xff")
            return
        self.request.sendall(bytes([5, wanted]))
        if wanted == 2:
            _, length = struct.unpack("!BB", self.read(2))
            user = self.read(length).decode("utf-8", "replace")
            (length,) = struct.unpack("!B", self.read(1))
            password = self.read(length).decode("utf-8", "replace")
            ok = user == self.args.user and password == self.args.password
            self.log("SOCKS5", "LOGIN %s %s" % (user, "accepted" if ok else "refused"))
            self.request.sendall(b"\x01\x00" if ok else b"\x01\x01")
            if not ok:
                return
        _, command, _, kind = struct.unpack("!BBBB", self.read(4))
        if kind == 1:
            host = socket.inet_ntoa(self.read(4))
        elif kind == 3:
            (length,) = struct.unpack("!B", self.read(1))
            host = self.read(length).decode("utf-8", "replace")
        elif kind == 4:
            host = socket.inet_ntop(socket.AF_INET6, self.read(16))
        else:
            raise ValueError("unknown address type %d" % kind)
        (port,) = struct.unpack("!H", self.read(2))
        self.log("SOCKS5", "CONNECT %s:%d%s" % (host, port, " (by name)" if kind == 3 else ""))
        target = self.upstream(host, port) if command == 1 else None
        if target is None:
            self.request.sendall(b"\x05\x05\x00\x01" + b"\x00" * 6)
            return
        self.request.sendall(b"\x05\x00\x00\x01" + b"\x00" * 6)
        self.relay(target)

    # --- HTTP proxy: CONNECT tunnels and requests in absolute form

    def http(self):
        line = self.readline().decode("latin-1").rstrip("\r\n")
        headers = []
        while True:
            header = self.readline().decode("latin-1")
            if header in ("\r\n", "\n", ""):
                break
            headers.append(header.rstrip("\r\n"))
        self.log("HTTP", line)
        if self.args.password:
            expected = "Basic " + base64.b64encode(
                ("%s:%s" % (self.args.user, self.args.password)).encode("utf-8")).decode()
            given = [h.split(":", 1)[1].strip() for h in headers if h.lower().startswith("proxy-authorization:")]
            if given != [expected]:
                self.log("HTTP", "407 login %s" % ("missing" if not given else "refused"))
                self.request.sendall(b"HTTP/1.1 407 Proxy Authentication Required\r\n"
                                     b"Proxy-Authenticate: Basic realm=\"proxy\"\r\n"
                                     b"Content-Length: 0\r\nConnection: close\r\n\r\n")
                return
        method, _, rest = line.partition(" ")
        target_text, _, version = rest.rpartition(" ")
        if method == "CONNECT":
            host, _, port = target_text.rpartition(":")
            target = self.upstream(host.strip("[]"), int(port))
            if target is None:
                self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\n\r\n")
                return
            self.request.sendall(b"HTTP/1.1 200 Connection established\r\n\r\n")
            self.relay(target)
            return
        url = urllib.parse.urlsplit(target_text)
        if url.scheme != "http" or not url.hostname:
            self.request.sendall(b"HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        target = self.upstream(url.hostname, url.port or 80)
        if target is None:
            self.request.sendall(b"HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n")
            return
        # One request per connection: the answer ends with the server's close.
        path = urllib.parse.urlunsplit(("", "", url.path or "/", url.query, ""))
        kept = [h for h in headers
                if not h.lower().startswith(("proxy-", "connection:", "keep-alive:"))]
        request = "%s %s %s\r\n%s\r\nConnection: close\r\n\r\n" % (method, path, version, "\r\n".join(kept))
        target.sendall(request.encode("latin-1"))
        self.relay(target, answer_closes=True)

    def relay(self, target, answer_closes=False):
        """Moves bytes both ways until one side closes (with answer_closes: until the server does)."""
        # What came with the handshake belongs to the target.
        if self.buffer:
            target.sendall(bytes(self.buffer))
            self.buffer.clear()
        sent = received = 0
        sockets = [self.request, target]
        try:
            while True:
                ready, _, _ = select.select(sockets, [], [], 60)
                if not ready:
                    break
                for source in ready:
                    data = source.recv(BLOCK)
                    if not data:
                        if source is target or not answer_closes:
                            return
                        sockets.remove(source)
                        continue
                    other = target if source is self.request else self.request
                    other.sendall(data)
                    if source is self.request:
                        sent += len(data)
                    else:
                        received += len(data)
        finally:
            self.log("RELAY", "%d bytes out, %d bytes back" % (sent, received))
            target.close()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = common.argument_parser("Loopback SOCKS 4, 4A, 5 and HTTP proxy stand-in.")
    common.add_login_arguments(parser, "that SOCKS 5 and the HTTP proxy ask for when --password is given")
    args = parser.parse_args()
    Handler.transcript = common.Transcript(args.transcript)
    Handler.args = args
    server = Server((common.HOST, args.port), Handler)
    common.announce(Handler.transcript, server.server_address[1])
    common.control_loop(Handler.transcript, {})
    server.serve_forever()


if __name__ == "__main__":
    main()
