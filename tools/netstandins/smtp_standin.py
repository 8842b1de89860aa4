#!/usr/bin/python3
"""Loopback SMTP stand-in on aiosmtpd: see README.md."""

import asyncio
import json
import logging
import os
import sys

# The stand-ins run from the source tree, which gets no compiled files.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword  # noqa: E402

import standin_common as common  # noqa: E402


class Mailbox:
    """Writes each message as NNNN.eml and its envelope as NNNN.json into the folder."""

    def __init__(self, folder, transcript):
        self.folder = folder
        self.transcript = transcript
        self.count = 0
        os.makedirs(folder, exist_ok=True)

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.folder, "%04d" % self.count)
        with open(stem + ".eml", "wb") as f:
            f.write(envelope.original_content or b"")
        login = session.auth_data.login.decode("utf-8", "replace") if isinstance(session.auth_data, LoginPassword) else None
        with open(stem + ".json", "w", encoding="utf-8") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos, "login": login,
                       "tls": session.ssl is not None}, f)
        server.transcript_log("MESSAGE", stem + ".eml")
        return "250 OK"


def make_protocol(args, transcript, mailbox, context):
    def authenticator(server, session, envelope, mechanism, auth_data):
        ok = (isinstance(auth_data, LoginPassword)
              and auth_data.login == args.user.encode("utf-8")
              and auth_data.password == args.password.encode("utf-8"))
        return AuthResult(success=ok, handled=False, auth_data=auth_data if ok else None)

    class Protocol(SMTP):
        def __init__(self):
            super().__init__(mailbox, hostname="standin.invalid", tls_context=context,
                             require_starttls=args.tls_required, auth_required=args.auth_required,
                             auth_require_tls=False, authenticator=authenticator)
            self.connection_number = 0
            self.in_data = False

        def transcript_log(self, kind, text):
            transcript.log(self.connection_number, kind, text)

        def connection_made(self, transport):
            first = self.connection_number == 0
            if first:
                self.connection_number = transcript.new_connection()
                peer = transport.get_extra_info("peername")
                self.transcript_log("CONNECT", "%s:%d" % (peer[0], peer[1]))
            super().connection_made(transport)
            if first:
                self.log_reader()
            else:
                self.transcript_log("TLS", "connection secured")

        def connection_lost(self, error):
            self.transcript_log("CLOSE", "")
            super().connection_lost(error)

        def log_reader(self):
            # readline() reads through readuntil(), so this sees commands and AUTH answers alike.
            reader = self._reader
            readuntil = reader.readuntil

            async def logged_readuntil(separator=b"\n"):
                line = await readuntil(separator)
                if not self.in_data:
                    self.transcript_log("RECV", line.rstrip(b"\r\n"))
                return line

            reader.readuntil = logged_readuntil

        async def push(self, status):
            self.transcript_log("SEND", status)
            await super().push(status)

        async def smtp_DATA(self, arg):
            self.in_data = True
            try:
                await super().smtp_DATA(arg)
            finally:
                self.in_data = False

    return Protocol


def main():
    parser = common.argument_parser("Loopback SMTP stand-in with STARTTLS and AUTH (aiosmtpd).")
    parser.add_argument("--folder", required=True, help="where each message and its envelope are written")
    common.add_login_arguments(parser, "for AUTH")
    parser.add_argument("--auth-required", action="store_true", help="refuse mail before AUTH")
    parser.add_argument("--tls-required", action="store_true", help="refuse everything but EHLO before STARTTLS")
    args = parser.parse_args()

    logging.basicConfig(level=logging.CRITICAL)
    transcript = common.Transcript(args.transcript)
    mailbox = Mailbox(args.folder, transcript)
    protocol = make_protocol(args, transcript, mailbox, common.server_ssl_context(args))
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(loop.create_server(protocol, host=common.HOST, port=args.port))
    common.announce(transcript, server.sockets[0].getsockname()[1])
    common.control_loop(transcript, {})
    loop.run_forever()


if __name__ == "__main__":
    main()
