"""Decodes the messages of a maildir for the tests' SMTP sink: prints a JSON array with,
per message file given on the command line, its addresses, decoded subject and bodies,
and every defect the standards-following reader (policy=default) found."""
import email
import email.policy
import json
import sys


def addresses(message, name):
    header = message.get(name)
    if header is None:
        return []
    try:
        return [a.addr_spec for a in header.addresses]
    except Exception:
        return [part.strip() for part in str(header).split(",") if part.strip()]


def names(message, name):
    header = message.get(name)
    try:
        return [a.display_name for a in header.addresses] if header is not None else []
    except Exception:
        return []


def raw_header(message, name):
    for key, value in message.raw_items():
        if key.lower() == name.lower():
            return value
    return ""


def body(message, kind):
    part = message.get_body(preferencelist=(kind,))
    return part.get_content() if part is not None else ""


def defects(message):
    found = []
    for part in message.walk():
        found += [type(d).__name__ + ": " + str(d) for d in part.defects]
        for key in part.keys():
            for value in part.get_all(key):
                found += ["%s: %s: %s" % (key, type(d).__name__, d) for d in getattr(value, "defects", ())]
    return found


def decode(path):
    with open(path, "rb") as f:
        raw = f.read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    sender = addresses(message, "From")
    envelope_to = message.get("X-RcptTo", "")
    date = message.get("Date")
    return {
        "file": path,
        "from": sender[0] if sender else "",
        "to": addresses(message, "To"),
        "cc": addresses(message, "Cc"),
        "toNames": names(message, "To"),
        "ccNames": names(message, "Cc"),
        "toHeader": raw_header(message, "To"),
        "ccHeader": raw_header(message, "Cc"),
        "subject": str(message.get("Subject", "")),
        "date": date.datetime.isoformat() if date is not None and date.datetime is not None else "",
        "html": body(message, "html"),
        "text": body(message, "plain"),
        "envelopeFrom": str(message.get("X-MailFrom", "")),
        "envelopeTo": [a.strip() for a in str(envelope_to).split(",") if a.strip()],
        "defects": defects(message),
        "raw": raw.decode("utf-8", "replace"),
    }


json.dump([decode(p) for p in sys.argv[1:]], sys.stdout)
