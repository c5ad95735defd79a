"""The tests' mail server: aiosmtpd as a strict mail server runs it, keeping every
message it takes in a maildir exactly as received.

As many real servers: no SMTPUTF8 (header text must be 7-bit, as with a server that
rejects 8-bit headers), lines of at most 998 characters before CR LF, no bare CR or LF
in the data. With --auth it offers AUTH without TLS and notes every attempt in
auth.log beside the maildir, so a test sees whether a password was sent. With
--delay-ms it takes that long to answer the end of a message, as a busy server's
filters do. A file replies.json beside the maildir, read at every command, makes the
server answer MAIL, RCPT or DATA with a chosen reply ({"RCPT": "550 5.1.1 No such
user"}), as a server refuses a mail for good (5xx) or for now (4xx)."""
import argparse
import asyncio
import json
import threading
import mailbox
import os

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult


class StrictSMTP(SMTP):
    line_length_limit = 1000  # 998 characters and CR LF


class Keeper:
    def __init__(self, maildir, delay_ms=0):
        self.delay = delay_ms / 1000.0
        self.maildir = mailbox.Maildir(maildir, create=True)
        self.attempts = os.path.join(os.path.dirname(os.path.abspath(maildir)), "auth.log")
        self.replies = os.path.join(os.path.dirname(os.path.abspath(maildir)), "replies.json")

    def reply_to(self, command):
        try:
            with open(self.replies) as chosen:
                return json.load(chosen).get(command)
        except (OSError, ValueError):
            return None

    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        refusal = self.reply_to("MAIL")
        if refusal:
            return refusal
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        refusal = self.reply_to("RCPT")
        if refusal:
            return refusal
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        refusal = self.reply_to("DATA")
        if refusal:
            return refusal
        data = envelope.original_content
        if b"\n" in data.replace(b"\r\n", b"") or b"\r" in data.replace(b"\r\n", b""):
            return "550 5.5.2 Bare CR or LF in the message; lines end in CR LF"
        header = data.split(b"\r\n\r\n", 1)[0]
        if any(b >= 0x80 for b in header):
            return "550 5.6.7 8-bit text in a header; this server offers no SMTPUTF8"
        stamp = ("X-MailFrom: %s\r\nX-RcptTo: %s\r\n" % (envelope.mail_from, ", ".join(envelope.rcpt_tos))).encode()
        self.maildir.add(stamp + data)
        if self.delay:
            await asyncio.sleep(self.delay)
        return "250 OK"

    def authenticate(self, server, session, envelope, mechanism, auth_data):
        with open(self.attempts, "a") as log:
            log.write("%s %s\n" % (mechanism, getattr(auth_data, "login", b"").decode("utf-8", "replace")))
        return AuthResult(success=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--maildir", required=True)
    parser.add_argument("--auth", action="store_true")
    parser.add_argument("--delay-ms", type=int, default=0)
    args = parser.parse_args()
    keeper = Keeper(args.maildir, args.delay_ms)

    class Factory(Controller):
        def factory(self):
            options = {"enable_SMTPUTF8": False}
            if args.auth:
                options.update(authenticator=keeper.authenticate, auth_require_tls=False)
            return StrictSMTP(self.handler, **options)

    controller = Factory(keeper, hostname="127.0.0.1", port=args.port)
    controller.start()
    try:
        threading.Event().wait()
    finally:
        controller.stop()


if __name__ == "__main__":
    main()
