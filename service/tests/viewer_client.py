#!/usr/bin/env python3
"""A service viewer written apart from the service's own code, for the socket server's tests.

It speaks the wire format from its description: the length prefix "N;" or the frame 0x0B ... 0x1C
0x0D around each message, the 32-byte header with the body's CRC-32, and the HMAC-SHA256 answer to
the service's challenge. Steps come from the command line and run in order; what the client sees
goes to stdout, one line each:

  auth | auth-framed     read the challenge, answer it (length-prefixed | framed)
  auth-wrong             read the challenge, answer with a wrong digest
  command-first          read the challenge, send a command instead of the answer
  send CMD               one length-prefixed message with Command CMD in one block
  split CMD              the same message in two blocks, 300 ms apart
  two CMD1 CMD2          two length-prefixed messages in one block
  framed CMD             one framed message
  sleep MS
  wait-close MS          wait up to MS for the server to close; prints "closed EXTRA" with the
                         number of bytes received after the challenge, or "open"
  challenge              read the challenge and leave it unanswered
  msg TYPE CMD P1        one length-prefixed message of that type with Command CMD, Parameter1 P1
  cut TYPE CMD P1        the same with Parameter2 "x", its body cut off inside Parameter2 (header
                         length and CRC-32 of the shortened body, so that only the body is at fault)
  read MS                print every message received within MS: "msg" and a JSON object with the
                         time of arrival (t, ms since the epoch), type, and command, p1, p2, p3,
                         data as hexadecimal bytes
  until CMD N MS         the same until N messages with Command CMD arrived or MS passed
  until-text TEXT N MS   the same until N messages with Parameter3 TEXT (Windows-1252) arrived
  wait-file PATH MS      wait up to MS until the file PATH exists

With --decode FILE it connects nowhere: it reads the length-prefixed messages a viewer sent from
FILE and prints each as "msg" and a JSON object with type, id (text), command (text), p1, p2 (text)
and, for an "AuthResponse" when --challenge HEX is given, whether p1 is the HMAC-SHA256 of that
challenge keyed with the key of --key-file ("answer": true or false).
"""
import argparse
import hmac
import hashlib
import json
import os
import socket
import struct
import sys
import time
import zlib


def text(b):
    return struct.pack('<i', len(b)) + b


def wrap(message_type, command=b'', p1=b'', p2=b''):
    message_id = b'0123456789ABCDEF0123456789ABCDEF'
    fields = (struct.pack('<ii', 0, message_type) + text(message_id) + text(b'') + text(command) +
              text(b'') + text(p1) + text(p2) + text(b'') + text(b'') + struct.pack('<i', 0) +
              struct.pack('<iiii', 0, 0, 0, 0) + text(b'') + struct.pack('<i', 0))
    body = struct.pack('<i', 4 + len(fields)) + fields
    header = struct.pack('<iiiiiiiI', 32, 0, 254, 0, 0, 0, len(body), zlib.crc32(body))
    return header + body


def wrap_cut(message_type, command, p1):
    whole = wrap(message_type, command, p1, b'x')
    body = whole[32:]
    # Behind the block end, IntegerA and the type: id, display, command, object, p1, then p2's count.
    cut = 4 + 8 + (4 + 32) + 4 + (4 + len(command)) + 4 + (4 + len(p1)) + 4
    body = body[:cut]
    header = struct.pack('<iiiiiiiI', 32, 0, 254, 0, 0, 0, len(body), zlib.crc32(body))
    return header + body


def unwrap(data):
    h = struct.unpack_from('<i', data, 0)[0]
    length, crc = struct.unpack_from('<iI', data, 24)
    body = data[h:]
    assert length == len(body), 'DataLength_'
    assert crc == zlib.crc32(body), 'CRC_'
    pos = 12
    texts = []
    for _ in range(8):
        n = struct.unpack_from('<i', body, pos)[0]
        texts.append(body[pos + 4:pos + 4 + n])
        pos += 4 + n
    return struct.unpack_from('<i', body, 8)[0], texts  # type; id, display, command, object, p1..3, data


def sized(payload):
    return str(len(payload)).encode() + b';' + payload


def framed(payload):
    return b'\x0b' + payload + b'\x1c\x0d'


class Client:
    def send(self, data):
        # A server that has refused the client may have closed already: that is what tests look at.
        try:
            self.sock.sendall(data)
        except (BrokenPipeError, ConnectionResetError):
            pass

    def __init__(self, port, key):
        self.sock = socket.create_connection(('127.0.0.1', port), timeout=15)
        self.key = key
        self.after_challenge = 0
        self.buf = b''

    def read_challenge(self):
        buf = b''
        while b';' not in buf:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise SystemExit('closed before the challenge')
            buf += chunk
        count, _, rest = buf.partition(b';')
        count = int(count)
        while len(rest) < count:
            rest += self.sock.recv(4096)
        message_type, texts = unwrap(rest[:count])
        self.after_challenge += len(rest) - count
        self.buf = rest[count:]
        assert message_type == 46 and texts[2] == b'AuthChallenge' and texts[5] == b'HMAC-SHA256', texts
        assert len(texts[4]) == 64 and texts[4] == texts[4].upper()
        print('challenge', flush=True)
        return texts[4]

    def answer(self, challenge, frame=sized, wrong=False):
        digest = hmac.new(self.key, bytes.fromhex(challenge.decode()), hashlib.sha256).hexdigest().upper()
        if wrong:
            digest = ('0' if digest[0] != '0' else '1') + digest[1:]
        self.send(frame(wrap(46, b'AuthResponse', digest.encode())))

    def next_message(self, deadline):
        """The next complete message, or None when the deadline passes or the server closes."""
        while True:
            count, sep, rest = self.buf.partition(b';')
            if sep and len(rest) >= int(count):
                self.buf = rest[int(count):]
                return rest[:int(count)]
            remaining = deadline - time.time()
            if remaining <= 0:
                return None
            self.sock.settimeout(remaining)
            try:
                chunk = self.sock.recv(65536)
            except socket.timeout:
                return None
            except ConnectionResetError:
                return None
            if not chunk:
                return None
            self.buf += chunk

    def read(self, ms, command=None, wanted=0, p3=None):
        deadline = time.time() + ms / 1000
        seen = 0
        while (command is None and p3 is None) or seen < wanted:
            data = self.next_message(deadline)
            if data is None:
                return
            message_type, texts = unwrap(data)
            fields = dict(zip(('id', 'display', 'command', 'object', 'p1', 'p2', 'p3', 'data'), texts))
            print('msg', json.dumps({
                't': int(time.time() * 1000), 'type': message_type, 'command': fields['command'].hex(),
                'p1': fields['p1'].hex(), 'p2': fields['p2'].hex(), 'p3': fields['p3'].hex(),
                'data': fields['data'].hex()}), flush=True)
            if fields['command'] == command or (p3 is not None and fields['p3'] == p3):
                seen += 1

    def wait_close(self, ms):
        self.sock.settimeout(ms / 1000)
        try:
            while True:
                chunk = self.sock.recv(65536)
                if not chunk:
                    print('closed', self.after_challenge, flush=True)
                    return
                self.after_challenge += len(chunk)
        except socket.timeout:
            print('open', flush=True)
        except ConnectionResetError:
            print('closed', self.after_challenge, flush=True)


def decode(path, key, challenge):
    with open(path, 'rb') as f:
        buf = f.read()
    while buf:
        count, _, rest = buf.partition(b';')
        data, buf = rest[:int(count)], rest[int(count):]
        message_type, texts = unwrap(data)
        fields = dict(zip(('id', 'display', 'command', 'object', 'p1', 'p2', 'p3', 'data'), texts))
        line = {'type': message_type, 'id': fields['id'].decode('cp1252'),
                'command': fields['command'].decode('cp1252'), 'p1': fields['p1'].decode('cp1252'),
                'p2': fields['p2'].decode('cp1252')}
        if fields['command'] == b'AuthResponse' and challenge:
            digest = hmac.new(key, bytes.fromhex(challenge), hashlib.sha256).hexdigest().upper()
            line['answer'] = fields['p1'] == digest.encode()
        print('msg', json.dumps(line), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--port', type=int)
    parser.add_argument('--key-file', required=True)
    parser.add_argument('--decode')
    parser.add_argument('--challenge')
    parser.add_argument('steps', nargs='*')
    args = parser.parse_args()
    with open(args.key_file, 'rb') as f:
        key = bytes.fromhex(f.readline().strip().decode())
    if args.decode:
        decode(args.decode, key, args.challenge)
        return
    client = Client(args.port, key)
    steps = list(args.steps)
    while steps:
        step = steps.pop(0)
        if step in ('auth', 'auth-framed', 'auth-wrong'):
            client.answer(client.read_challenge(), framed if step == 'auth-framed' else sized,
                          wrong=step == 'auth-wrong')
        elif step == 'command-first':
            client.read_challenge()
            client.send(sized(wrap(46, b'GetServiceState')))
        elif step == 'send':
            client.send(sized(wrap(46, steps.pop(0).encode())))
        elif step == 'split':
            data = sized(wrap(46, steps.pop(0).encode()))
            client.send(data[:20])
            time.sleep(0.3)
            client.send(data[20:])
        elif step == 'two':
            first, second = steps.pop(0).encode(), steps.pop(0).encode()
            client.send(sized(wrap(46, first)) + sized(wrap(46, second)))
        elif step == 'framed':
            client.send(framed(wrap(46, steps.pop(0).encode())))
        elif step == 'challenge':
            client.read_challenge()
        elif step == 'msg':
            message_type, command, p1 = int(steps.pop(0)), steps.pop(0).encode(), steps.pop(0).encode()
            client.send(sized(wrap(message_type, command, p1)))
            print('sent', int(time.time() * 1000), flush=True)
        elif step == 'cut':
            message_type, command, p1 = int(steps.pop(0)), steps.pop(0).encode(), steps.pop(0).encode()
            client.send(sized(wrap_cut(message_type, command, p1)))
        elif step == 'read':
            client.read(int(steps.pop(0)))
        elif step == 'until':
            command, wanted, ms = steps.pop(0).encode(), int(steps.pop(0)), int(steps.pop(0))
            client.read(ms, command, wanted)
        elif step == 'until-text':
            text, wanted, ms = steps.pop(0).encode('cp1252'), int(steps.pop(0)), int(steps.pop(0))
            client.read(ms, None, wanted, text)
        elif step == 'wait-file':
            path, deadline = steps.pop(0), time.time() + int(steps.pop(0)) / 1000
            while not os.path.exists(path) and time.time() < deadline:
                time.sleep(0.01)
        elif step == 'sleep':
            time.sleep(int(steps.pop(0)) / 1000)
        elif step == 'wait-close':
            client.wait_close(int(steps.pop(0)))
        else:
            raise SystemExit('unknown step ' + step)
    print('done', flush=True)
    client.sock.close()


if __name__ == '__main__':
    sys.exit(main())
