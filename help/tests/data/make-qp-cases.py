#!/usr/bin/env python3
# Writes qp-cases.txt: quoted-printable inputs and their decoding by Python's quopri, one case a
# line as "<input hex> <output hex>". The cases mix encoded bytes in both cases, soft breaks
# (CR LF, LF, bare CR), "==", an "=" before non-hex characters, a final "=" and plain text.
import quopri
import random

random.seed(18104)
pieces = [b"=", b"=0D=0A", b"=e4", b"=C3=BC", b"=\r\n", b"=\n", b"=\r", b"==", b"=G1", b"=4", b"=3d",
          b"abc", b" ", b"\t", b"\r\n", b"\n", b"x=y", b"=FF", b"=ff", b"_", b"?", b"=20\r\n"]
lines = []
for fixed in [b"", b"=", b"abc=", b"=\r\nx", b"Gr=F6=DFe", b"=41=42", b"a=\rb\nc"]:
    lines.append(fixed)
for _ in range(300):
    lines.append(b"".join(random.choice(pieces) for _ in range(random.randint(1, 12))))
with open("qp-cases.txt", "w") as out:
    for case in lines:
        out.write(case.hex() + " " + quopri.decodestring(case).hex() + "\n")
