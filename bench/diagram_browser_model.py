#!/usr/bin/env python3
"""Writes a physical model whose one diagram holds many tables and references.

For the browser benchmark of the diagram view: tables in a grid of 20 per
row, each joined to its left neighbour and, for the first rows, also to the
table above it, so that the references number tables - 1 + extra.

  diagram_browser_model.py --tables 2000 --references 3000 -o big.pdm
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_model import DISPLAY_PREFERENCES, Writer  # noqa: E402

PER_ROW = 20
# File units: the converter scales by 11/800, so a 9000-unit box is 124 pixels.
BOX = 9000
STEP_X = 12000
STEP_Y = 11000


def place(t):
    return (t % PER_ROW) * STEP_X, -(t // PER_ROW) * STEP_Y


def centre(t):
    x, y = place(t)
    return x + BOX // 2, y - BOX // 2


def link(wr, collection, kind, ref):
    """A collection holding one reference to another object."""
    wr.w('<c:%s><o:%s Ref="%s"/></c:%s>' % (collection, kind, ref, collection))


def table(wr, t, columns, user):
    tid = wr.new_id()
    wr.w('<o:Table Id="%s">' % tid)
    wr.common("Table %d" % t, "T%d" % t, comment=(t % 3 == 0))
    cols = []
    wr.w("<c:Columns>")
    for c in range(columns):
        cid = wr.new_id()
        cols.append(cid)
        wr.w('<o:Column Id="%s">' % cid)
        wr.common("Column %d" % c, "C%d" % c, comment=False)
        wr.w("<a:DataType>%s</a:DataType>" % ("int4" if c == 0 else "varchar(%d)" % (20 + c)))
        wr.w("<a:Column.Mandatory>%d</a:Column.Mandatory>" % (1 if c < 2 else 0))
        wr.w("</o:Column>")
    wr.w("</c:Columns>")
    kid = wr.new_id()
    wr.w("<c:Keys>")
    wr.w('<o:Key Id="%s">' % kid)
    wr.common("Key_1", "PK_T%d" % t, comment=False)
    link(wr, "Key.Columns", "Column", cols[0])
    wr.w("</o:Key>")
    wr.w("</c:Keys>")
    link(wr, "PrimaryKey", "Key", kid)
    link(wr, "Owner", "User", user)
    wr.w("</o:Table>")
    return tid, kid, cols


def reference(wr, n, parent, child):
    rid = wr.new_id()
    wr.w('<o:Reference Id="%s">' % rid)
    wr.common("Reference_%d" % n, "FK_%d" % n, comment=False)
    wr.w("<a:Cardinality>0..*</a:Cardinality>")
    link(wr, "ParentTable", "Table", parent[0])
    link(wr, "ChildTable", "Table", child[0])
    link(wr, "ParentKey", "Key", parent[1])
    wr.w('<c:Joins><o:ReferenceJoin Id="%s">' % wr.new_id())
    wr.w("<a:ObjectID>%s</a:ObjectID>" % wr.object_id())
    link(wr, "Object1", "Column", parent[2][0])
    link(wr, "Object2", "Column", child[2][-1])
    wr.w("</o:ReferenceJoin></c:Joins>")
    wr.w("</o:Reference>")
    return rid


def table_symbol(wr, t, tid):
    sid = wr.new_id()
    x, y = place(t)
    wr.w('<o:TableSymbol Id="%s">' % sid)
    wr.w("<a:Rect>((%d,%d), (%d,%d))</a:Rect>" % (x, y, x + BOX, y - BOX))
    wr.w("<a:LineColor>128</a:LineColor>")
    wr.w("<a:FillColor>16570034</a:FillColor>")
    wr.w("<a:FontList>STRN 0 Arial,8,N\nDISPNAME 0 Arial,8,N\nCOLN 0 Arial,8,N</a:FontList>")
    link(wr, "Object", "Table", tid)
    wr.w("</o:TableSymbol>")
    return sid


def reference_symbol(wr, rid, src, dst, a, b):
    (x1, y1), (x2, y2) = centre(a), centre(b)
    wr.w('<o:ReferenceSymbol Id="%s">' % wr.new_id())
    wr.w("<a:Rect>((%d,%d), (%d,%d))</a:Rect>" % (min(x1, x2), max(y1, y2), max(x1, x2), min(y1, y2)))
    wr.w("<a:ListOfPoints>((%d,%d),(%d,%d))</a:ListOfPoints>" % (x1, y1, x2, y2))
    wr.w("<a:LineColor>8421376</a:LineColor>")
    link(wr, "SourceSymbol", "TableSymbol", src)
    link(wr, "DestinationSymbol", "TableSymbol", dst)
    link(wr, "Object", "Reference", rid)
    wr.w("</o:ReferenceSymbol>")


def write_model(out, count, references, columns):
    wr = Writer(out)
    wr.w('<?xml version="1.0" encoding="UTF-8"?>')
    wr.w('<?PowerDesigner signature="PDM_DATA_MODEL_XML"?>')
    wr.w('<Model xmlns:a="attribute" xmlns:c="collection" xmlns:o="object">')
    wr.w('<o:RootObject Id="%s">' % wr.new_id())
    wr.w("<c:Children>")
    wr.w('<o:Model Id="%s">' % wr.new_id())
    wr.common("Diagram bench", "DIAGRAM_BENCH")
    user = wr.new_id()
    wr.w("<c:Users>")
    wr.w('<o:User Id="%s">' % user)
    wr.common("dbo", "dbo", comment=False)
    wr.w("</o:User>")
    wr.w("</c:Users>")
    wr.w("<c:Tables>")
    tables = [table(wr, t, columns, user) for t in range(count)]
    wr.w("</c:Tables>")
    pairs = [(t - 1, t) for t in range(1, count)]
    pairs += [(t - PER_ROW, t) for t in range(PER_ROW, count)][: max(0, references - len(pairs))]
    pairs = pairs[:references]
    wr.w("<c:References>")
    refs = [reference(wr, n, tables[a], tables[b]) for n, (a, b) in enumerate(pairs)]
    wr.w("</c:References>")
    wr.w("<c:PhysicalDiagrams>")
    did = wr.new_id()
    wr.w('<o:PhysicalDiagram Id="%s">' % did)
    wr.common("Everything", "EVERYTHING", comment=False)
    wr.w("<a:DisplayPreferences>%s</a:DisplayPreferences>" % DISPLAY_PREFERENCES)
    wr.w("<c:Symbols>")
    syms = [table_symbol(wr, t, tables[t][0]) for t in range(count)]
    for rid, (a, b) in zip(refs, pairs):
        reference_symbol(wr, rid, syms[a], syms[b], a, b)
    wr.w("</c:Symbols>")
    wr.w("</o:PhysicalDiagram>")
    wr.w("</c:PhysicalDiagrams>")
    link(wr, "DefaultDiagram", "PhysicalDiagram", did)
    wr.w("</o:Model>")
    wr.w("</c:Children>")
    wr.w("</o:RootObject>")
    wr.w("</Model>")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--tables", type=int, default=2000)
    ap.add_argument("--references", type=int, default=3000)
    ap.add_argument("--columns", type=int, default=8)
    ap.add_argument("-o", "--output", required=True)
    a = ap.parse_args()
    with open(a.output, "w", encoding="utf-8", newline="\n") as f:
        write_model(f, a.tables, a.references, a.columns)
    return 0


if __name__ == "__main__":
    sys.exit(main())
