#!/usr/bin/env python3
"""Makes the diagrams of a model file large without adding model objects.

Every diagram's symbol list is repeated so that each object is drawn
several times (graphical synonyms, as real diagrams have); the copies get
their own symbol ids, numbered on from the model's last "o<n>" id as a
modelling tool numbers new objects, and their lines join the copies of
their boxes. The
model keeps its object counts, which must stay within what the encoded
format numbers, while the diagrams grow to any size.

  widen_diagrams.py --copies 64 model.pdm -o wide.pdm
  widen_diagrams.py --mb 100 model.pdm -o wide.pdm      # sized to about 100 MB
"""

import argparse
import re
import sys

SYMBOLS = re.compile(r"(<c:Symbols>\n)(.*?)(</c:Symbols>)", re.S)
SYMBOL_ID = re.compile(r'(<o:\w+ Id=")([^"]+)(")')
SYMBOL_REF = re.compile(r'(<o:\w+Symbol Ref=")([^"]+)(")')


NUMBERED_ID = re.compile(r' Id="o(\d+)"')


class Ids:
    """Fresh ids, one per symbol id and copy, whether met as Id or Ref first."""

    def __init__(self, text):
        self.next = 1 + max((int(n) for n in NUMBERED_ID.findall(text)), default=0)
        self.given = {}

    def of(self, old, k):
        key = (old, k)
        if key not in self.given:
            self.given[key] = "o%d" % self.next
            self.next += 1
        return self.given[key]


def copy_of(block, k, ids):
    def sub(m):
        return m.group(1) + ids.of(m.group(2), k) + m.group(3)
    return SYMBOL_REF.sub(sub, SYMBOL_ID.sub(sub, block))


def widen(text, copies):
    ids = Ids(text)

    def repl(m):
        body = m.group(2)
        extra = "".join(copy_of(body, k, ids) for k in range(1, copies))
        return m.group(1) + body + extra + m.group(3)
    return SYMBOLS.sub(repl, text)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("input")
    size = ap.add_mutually_exclusive_group(required=True)
    size.add_argument("--copies", type=int, help="times each diagram's symbols appear")
    size.add_argument("--mb", type=float, help="approximate size of the result in megabytes")
    ap.add_argument("-o", "--output", required=True)
    a = ap.parse_args()
    with open(a.input, encoding="utf-8", newline="") as f:
        text = f.read()
    copies = a.copies
    if copies is None:
        symbols = sum(len(m.group(2).encode("utf-8")) for m in SYMBOLS.finditer(text))
        if symbols == 0:
            ap.error("the model has no diagram symbols")
        rest = len(text.encode("utf-8")) - symbols
        copies = max(1, round((a.mb * 1024 * 1024 - rest) / symbols))
    if copies < 1:
        ap.error("need at least 1 copy")
    with open(a.output, "w", encoding="utf-8", newline="") as f:
        f.write(widen(text, copies))
    return 0


if __name__ == "__main__":
    sys.exit(main())
