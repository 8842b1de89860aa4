#!/usr/bin/python3
"""Python's email package as the reference for mail messages: see README.md.

  mail_oracle.py summary FILE      prints the JSON summary of the message in FILE
  mail_oracle.py write KIND FILE   writes a message made by Python's generator (KIND: see FIXTURES)
"""

import hashlib
import json
import sys
from email import policy
from email.message import EmailMessage
from email.parser import BytesParser
from email.utils import getaddresses

sys.dont_write_bytecode = True


def text_hash(text):
    """Text compared as lines: line ends and a final line break do not count."""
    lines = text.replace("\r\n", "\n").replace("\r", "\n").rstrip("\n")
    return hashlib.sha256(lines.encode("utf-8")).hexdigest()


def addresses(msg, name):
    values = msg.get_all(name, [])
    return [addr for _, addr in getaddresses([str(v) for v in values]) if addr]


def leaf(part):
    filename = part.get_filename()
    is_text = part.get_content_maintype() == "text" and filename is None and \
        part.get_content_disposition() != "attachment"
    if is_text:
        return {"kind": "text", "sha256": text_hash(part.get_content())}
    payload = part.get_payload(decode=True) or b""
    return {"kind": "attachment", "filename": filename or "", "sha256": hashlib.sha256(payload).hexdigest()}


def summary(data):
    msg = BytesParser(policy=policy.default).parsebytes(data)
    result = {
        "subject": str(msg.get("Subject", "")),
        "from": addresses(msg, "From"),
        "to": addresses(msg, "To"),
        "cc": addresses(msg, "Cc"),
        "bcc": addresses(msg, "Bcc"),
        "header_lines": sum(1 for _ in msg.keys()),
        "x_priority": str(msg.get("X-Priority", "")),
        "parts": [],
    }
    if not msg.is_multipart():
        entry = leaf(msg)
        if entry["kind"] == "text":
            result["body"] = entry["sha256"]
        else:
            entry.update({"type": msg.get_content_type(), "parent": -1})
            result["parts"].append(entry)
        return result
    result["body"] = text_hash(msg.preamble or "")
    # Depth first, as the flat part list keeps them; parents by their index in that list.
    stack = [(child, -1) for child in reversed(msg.get_payload())]
    while stack:
        part, parent = stack.pop()
        index = len(result["parts"])
        if part.is_multipart():
            result["parts"].append({"kind": "text", "type": part.get_content_type(), "parent": parent})
            stack.extend((child, index) for child in reversed(part.get_payload()))
            continue
        entry = leaf(part)
        entry.update({"type": part.get_content_type(), "parent": parent})
        result["parts"].append(entry)
    return result


def fixture_mixed():
    msg = EmailMessage()
    msg["Subject"] = "Befund für Jürgen Größe"
    msg["From"] = "Praxis Müller <praxis@example.org>"
    msg["To"] = "a@example.org, Bea Beispiel <b@example.org>"
    msg["Cc"] = "c@example.org"
    msg.set_content("Guten Tag,\nanbei der Befund.\nÄrztliche Grüße\n", cte="quoted-printable")
    msg.add_alternative("<p>Guten Tag, <b>Größe</b></p>\n", subtype="html")
    outer = EmailMessage()
    for name in ("Subject", "From", "To", "Cc"):
        outer[name] = msg[name]
    outer.make_mixed()
    alternative = EmailMessage()
    alternative.set_content("Guten Tag,\nanbei der Befund.\nÄrztliche Grüße\n", cte="quoted-printable")
    alternative.add_alternative("<p>Guten Tag, <b>Größe</b></p>\n", subtype="html")
    outer.attach(alternative)
    outer.add_attachment(bytes(range(256)) * 3, maintype="application", subtype="pdf",
                         filename="Überweisung März.pdf")
    return outer


def fixture_plain():
    msg = EmailMessage()
    msg["Subject"] = "Ärger mit der Übertragung"
    msg["From"] = "x@example.org"
    msg["To"] = "y@example.org"
    msg.set_content("Zeile eins\nZeile zwei mit ß\n", cte="base64")
    return msg


FIXTURES = {"mixed": fixture_mixed, "plain": fixture_plain}


def main(argv):
    if len(argv) == 3 and argv[1] == "summary":
        with open(argv[2], "rb") as f:
            print(json.dumps(summary(f.read()), ensure_ascii=False, sort_keys=True))
        return 0
    if len(argv) == 4 and argv[1] == "write" and argv[2] in FIXTURES:
        # LF line ends, as Python's generator writes them by default.
        data = FIXTURES[argv[2]]().as_bytes(policy=policy.default)
        with open(argv[3], "wb") as f:
            f.write(data)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
