#!/usr/bin/env python3
# SPDX-License-Identifier: Apache-2.0
"""Captures real SNMP agents' answers as fuzz seeds.

Run inside the device lab's workstation namespace, for example
    tests/lab/lab.sh up 3
    tests/lab/lab.sh exec python3 fuzz/seeds/capture_answers.py 198.18.0.2 fuzz/corpus
    tests/lab/lab.sh down
It sends the two broadcast requests (an SNMPv1 GET of sysObjectID.0 and the
SNMPv3 engine discovery probe) and a few GETs whose answers the engine reads
(octet strings, object identifiers, numbers, error answers, exceptions) to
one agent, and writes each datagram that comes back, as it came, into
<corpus>/probe/ and <corpus>/snmp_answer/.
"""
import os
import socket
import sys


def tlv(tag, value):
    n = len(value)
    if n < 0x80:
        head = bytes([n])
    else:
        digits = n.to_bytes((n.bit_length() + 7) // 8, "big")
        head = bytes([0x80 | len(digits)]) + digits
    return bytes([tag]) + head + value


def integer(value):
    return tlv(0x02, value.to_bytes(max(1, (value.bit_length() + 8) // 8), "big", signed=True))


def octets(text):
    return tlv(0x04, text)


def oid(dotted):
    arcs = [int(a) for a in dotted.split(".")]
    out = bytearray([40 * arcs[0] + arcs[1]])
    for arc in arcs[2:]:
        chunk = [arc & 0x7F]
        arc >>= 7
        while arc:
            chunk.insert(0, 0x80 | (arc & 0x7F))
            arc >>= 7
        out += bytes(chunk)
    return tlv(0x06, bytes(out))


def get(version, community, request_id, name):
    varbind = tlv(0x30, oid(name) + tlv(0x05, b""))
    pdu = tlv(0xA0, integer(request_id) + integer(0) + integer(0) + tlv(0x30, varbind))
    return tlv(0x30, integer(version) + octets(community) + pdu)


def v3_probe(message_id, request_id):
    header = tlv(0x30, integer(message_id) + integer(65507) + octets(b"\x04") + integer(3))
    usm = tlv(0x30, octets(b"") + integer(0) + integer(0) + octets(b"") + octets(b"") + octets(b""))
    pdu = tlv(0xA0, integer(request_id) + integer(0) + integer(0) + tlv(0x30, b""))
    scoped = tlv(0x30, octets(b"") + octets(b"") + pdu)
    return tlv(0x30, integer(3) + header + octets(usm) + scoped)


def ask(address, request):
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.settimeout(2)
        s.sendto(request, (address, 161))
        try:
            return s.recv(65535)
        except socket.timeout:
            return None


def main():
    address, corpus = sys.argv[1], sys.argv[2]
    requests = {
        "probe/v1-sysobjectid-answer": get(0, b"public", 0x1234, "1.3.6.1.2.1.1.2.0"),
        "probe/v3-engine-report": v3_probe(0x2345, 0x3456),
        "snmp_answer/v1-sysobjectid": get(0, b"public", 11, "1.3.6.1.2.1.1.2.0"),
        "snmp_answer/v1-sysname": get(0, b"public", 12, "1.3.6.1.2.1.1.5.0"),
        "snmp_answer/v1-sysdescr": get(0, b"public", 13, "1.3.6.1.2.1.1.1.0"),
        "snmp_answer/v1-syslocation": get(0, b"public", 14, "1.3.6.1.2.1.1.6.0"),
        "snmp_answer/v1-ifnumber": get(0, b"public", 15, "1.3.6.1.2.1.2.1.0"),
        "snmp_answer/v1-nosuchname-error": get(0, b"public", 16, "1.3.6.1.2.1.99.1.0"),
        "snmp_answer/v2c-sysuptime": get(1, b"public", 17, "1.3.6.1.2.1.1.3.0"),
        "snmp_answer/v2c-nosuchobject": get(1, b"public", 18, "1.3.6.1.2.1.99.1.0"),
        "snmp_answer/v3-engine-report": v3_probe(19, 20),
    }
    for name, request in requests.items():
        answer = ask(address, request)
        if answer is None:
            print(f"{name}: no answer", file=sys.stderr)
            continue
        path = os.path.join(corpus, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(answer)
        print(f"{name}: {len(answer)} bytes")


if __name__ == "__main__":
    main()
