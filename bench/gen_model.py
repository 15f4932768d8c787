#!/usr/bin/env python3
"""Writes a synthetic PowerDesigner XML model for benchmarks.

A physical model has tables with columns, a primary key, an index and a
trigger, references with joins between neighbouring tables, users and
domains; a logical model has entities with attributes and identifiers,
relationships with joins, and an inheritance. Objects are spread over
packages, and every package has a diagram with a symbol per object.

  gen_model.py --kind pdm --tables 2000 -o model.pdm
  gen_model.py --kind ldm --mb 50 -o model.ldm     # sized to about 50 MB
"""

import argparse
import io
import sys

DISPLAY_PREFERENCES = """[DisplayPreferences]

[DisplayPreferences\\PDM]

[DisplayPreferences\\General]
Adjust to text=Yes
Snap Grid=No
Show Page Delimiter=Yes

[DisplayPreferences\\Symbol]

[DisplayPreferences\\Symbol\\TABL]
STRNFont=Arial,8,N
STRNFont color=0 0 0
DISPNAMEFont=Arial,8,N
DISPNAMEFont color=0 0 0
OWNRDISPNAMEFont=Arial,8,N
COLNFont=Arial,8,N
COLNFont color=0 0 0
LABLFont=Arial,8,N
AutoAdjustToText=Yes
Keep aspect=No
Width=4800
Height=3600
Brush color=178 214 252
Fill Color=Yes
Brush style=6
Gradient Fill Color=255 255 255
Pen=1 0 0 128 192
Shadow color=192 192 192
Shadow=0

[DisplayPreferences\\Symbol\\REFR]
SOURCEFont=Arial,8,N
DESTINATIONFont=Arial,8,N
CENTERFont=Arial,8,N
Pen=1 0 128 128 192
Shadow color=192 192 192
Shadow=0
"""

COMMENT = ("Synthetic comment describing what this object holds, long enough to look "
           "like the notes real models carry. 这是一个用于测试的注释。")


class Writer:
    def __init__(self, out):
        self.out = out
        self.next_id = 1
        self.serial = 0

    def new_id(self):
        i = "o%d" % self.next_id
        self.next_id += 1
        return i

    def object_id(self):
        self.serial += 1
        return "%08X-0000-4000-8000-%012X" % (self.serial, self.serial)

    def w(self, s):
        self.out.write(s)
        self.out.write("\n")

    def common(self, name, code, comment=True):
        self.w("<a:ObjectID>%s</a:ObjectID>" % self.object_id())
        self.w("<a:Name>%s</a:Name>" % name)
        self.w("<a:Code>%s</a:Code>" % code)
        self.w("<a:CreationDate>1571232667</a:CreationDate>")
        self.w("<a:Creator>bench</a:Creator>")
        self.w("<a:ModificationDate>1571232667</a:ModificationDate>")
        self.w("<a:Modifier>bench</a:Modifier>")
        if comment:
            self.w("<a:Comment>%s</a:Comment>" % COMMENT)


def symbol(wr, tag, ref_tag, ref, x, y, extra=""):
    sid = wr.new_id()
    wr.w('<o:%s Id="%s">' % (tag, sid))
    wr.w("<a:CreationDate>1571232667</a:CreationDate>")
    wr.w("<a:ModificationDate>1571232667</a:ModificationDate>")
    wr.w("<a:Rect>((%d,%d), (%d,%d))</a:Rect>" % (x, y, x + 4800, y - 3600))
    wr.w("<a:LineColor>128</a:LineColor>")
    wr.w("<a:FillColor>16570034</a:FillColor>")
    wr.w("<a:FontList>STRN 0 Arial,8,N\nDISPNAME 0 Arial,8,N\nCOLN 0 Arial,8,N</a:FontList>")
    if extra:
        wr.w(extra)
    wr.w("<c:Object>")
    wr.w('<o:%s Ref="%s"/>' % (ref_tag, ref))
    wr.w("</c:Object>")
    wr.w("</o:%s>" % tag)
    return sid


def link_symbol(wr, tag, ref_tag, ref, src, dst, x, y):
    sid = wr.new_id()
    wr.w('<o:%s Id="%s">' % (tag, sid))
    wr.w("<a:CreationDate>1571232667</a:CreationDate>")
    wr.w("<a:ModificationDate>1571232667</a:ModificationDate>")
    wr.w("<a:Rect>((%d,%d), (%d,%d))</a:Rect>" % (x, y, x + 6000, y - 200))
    wr.w("<a:ListOfPoints>((%d,%d),(%d,%d))</a:ListOfPoints>" % (x, y, x + 6000, y))
    wr.w("<a:CornerStyle>1</a:CornerStyle>")
    wr.w("<a:ArrowStyle>8</a:ArrowStyle>")
    wr.w("<a:LineColor>8421376</a:LineColor>")
    wr.w("<c:SourceSymbol>")
    wr.w('<o:%s Ref="%s"/>' % (src[0], src[1]))
    wr.w("</c:SourceSymbol>")
    wr.w("<c:DestinationSymbol>")
    wr.w('<o:%s Ref="%s"/>' % (dst[0], dst[1]))
    wr.w("</c:DestinationSymbol>")
    wr.w("<c:Object>")
    wr.w('<o:%s Ref="%s"/>' % (ref_tag, ref))
    wr.w("</c:Object>")
    wr.w("</o:%s>" % tag)
    return sid


def pdm_package(wr, p, count, columns, user, domain):
    """Tables, references and a diagram; returns nothing."""
    tables = []
    wr.w("<c:Tables>")
    for t in range(count):
        tid = wr.new_id()
        wr.w('<o:Table Id="%s">' % tid)
        wr.common("Table %d_%d" % (p, t), "T%d_%d" % (p, t))
        cols = []
        wr.w("<c:Columns>")
        for c in range(columns):
            cid = wr.new_id()
            cols.append(cid)
            wr.w('<o:Column Id="%s">' % cid)
            wr.common("Column %d" % c, "C%d" % c, comment=(c % 2 == 0))
            wr.w("<a:DataType>%s</a:DataType>" % ("int4" if c == 0 else "varchar(%d)" % (20 + c)))
            if c:
                wr.w("<a:Length>%d</a:Length>" % (20 + c))
            wr.w("<a:Column.Mandatory>%d</a:Column.Mandatory>" % (1 if c < 2 else 0))
            if c == 2:
                wr.w("<c:Domain>")
                wr.w('<o:PhysicalDomain Ref="%s"/>' % domain)
                wr.w("</c:Domain>")
            wr.w("</o:Column>")
        wr.w("</c:Columns>")
        kid = wr.new_id()
        wr.w("<c:Keys>")
        wr.w('<o:Key Id="%s">' % kid)
        wr.common("Key_1", "PK_T%d_%d" % (p, t), comment=False)
        wr.w("<c:Key.Columns>")
        wr.w('<o:Column Ref="%s"/>' % cols[0])
        wr.w("</c:Key.Columns>")
        wr.w("</o:Key>")
        wr.w("</c:Keys>")
        wr.w("<c:Indexes>")
        wr.w('<o:Index Id="%s">' % wr.new_id())
        wr.common("Index_1", "IX_T%d_%d" % (p, t), comment=False)
        wr.w("<a:Unique>1</a:Unique>")
        wr.w("<c:IndexColumns>")
        wr.w('<o:IndexColumn Id="%s">' % wr.new_id())
        wr.w("<a:ObjectID>%s</a:ObjectID>" % wr.object_id())
        wr.w("<c:Column>")
        wr.w('<o:Column Ref="%s"/>' % cols[1 % len(cols)])
        wr.w("</c:Column>")
        wr.w("</o:IndexColumn>")
        wr.w("</c:IndexColumns>")
        wr.w("<c:BaseIndex.Owner>")
        wr.w('<o:User Ref="%s"/>' % user)
        wr.w("</c:BaseIndex.Owner>")
        wr.w("</o:Index>")
        wr.w("</c:Indexes>")
        if t % 4 == 0:
            wr.w("<c:Triggers>")
            wr.w('<o:Trigger Id="%s">' % wr.new_id())
            wr.common("tib_t%d_%d" % (p, t), "TIB_T%d_%d" % (p, t), comment=False)
            wr.w("<a:Text>create trigger %%TRIGGER%% before insert on %%TABLE%%\n"
                 "for each row execute procedure check_%d();</a:Text>" % t)
            wr.w("</o:Trigger>")
            wr.w("</c:Triggers>")
        wr.w("<c:PrimaryKey>")
        wr.w('<o:Key Ref="%s"/>' % kid)
        wr.w("</c:PrimaryKey>")
        wr.w("<c:Owner>")
        wr.w('<o:User Ref="%s"/>' % user)
        wr.w("</c:Owner>")
        wr.w("</o:Table>")
        tables.append((tid, kid, cols))
    wr.w("</c:Tables>")

    refs = []
    wr.w("<c:References>")
    for t in range(1, len(tables)):
        parent, child = tables[t - 1], tables[t]
        rid = wr.new_id()
        refs.append((rid, t - 1, t))
        wr.w('<o:Reference Id="%s">' % rid)
        wr.common("Reference_%d" % t, "FK_%d_%d" % (p, t), comment=False)
        wr.w("<a:Cardinality>0..*</a:Cardinality>")
        wr.w("<a:UpdateConstraint>1</a:UpdateConstraint>")
        wr.w("<a:DeleteConstraint>1</a:DeleteConstraint>")
        wr.w("<c:ParentTable>")
        wr.w('<o:Table Ref="%s"/>' % parent[0])
        wr.w("</c:ParentTable>")
        wr.w("<c:ChildTable>")
        wr.w('<o:Table Ref="%s"/>' % child[0])
        wr.w("</c:ChildTable>")
        wr.w("<c:ParentKey>")
        wr.w('<o:Key Ref="%s"/>' % parent[1])
        wr.w("</c:ParentKey>")
        wr.w("<c:Joins>")
        wr.w('<o:ReferenceJoin Id="%s">' % wr.new_id())
        wr.w("<a:ObjectID>%s</a:ObjectID>" % wr.object_id())
        wr.w("<c:Object1>")
        wr.w('<o:Column Ref="%s"/>' % parent[2][0])
        wr.w("</c:Object1>")
        wr.w("<c:Object2>")
        wr.w('<o:Column Ref="%s"/>' % child[2][-1])
        wr.w("</c:Object2>")
        wr.w("</o:ReferenceJoin>")
        wr.w("</c:Joins>")
        wr.w("</o:Reference>")
    wr.w("</c:References>")

    wr.w("<c:PhysicalDiagrams>")
    wr.w('<o:PhysicalDiagram Id="%s">' % wr.new_id())
    wr.common("Diagram_%d" % p, "DIAGRAM_%d" % p, comment=False)
    wr.w("<a:DisplayPreferences>%s</a:DisplayPreferences>" % DISPLAY_PREFERENCES)
    wr.w("<c:Symbols>")
    syms = []
    for i, (tid, _, _) in enumerate(tables):
        syms.append(symbol(wr, "TableSymbol", "Table", tid, (i % 20) * 6000, -(i // 20) * 5000))
    for rid, a, b in refs:
        link_symbol(wr, "ReferenceSymbol", "Reference", rid, ("TableSymbol", syms[a]),
                    ("TableSymbol", syms[b]), (a % 20) * 6000, -(a // 20) * 5000)
    wr.w("</c:Symbols>")
    wr.w("</o:PhysicalDiagram>")
    wr.w("</c:PhysicalDiagrams>")


def ldm_package(wr, p, count, columns, domain):
    entities = []
    wr.w("<c:Entities>")
    for e in range(count):
        eid = wr.new_id()
        wr.w('<o:Entity Id="%s">' % eid)
        wr.common("Entity %d_%d" % (p, e), "E%d_%d" % (p, e))
        attrs = []
        wr.w("<c:Attributes>")
        for a in range(columns):
            aid = wr.new_id()
            attrs.append(aid)
            wr.w('<o:EntityAttribute Id="%s">' % aid)
            wr.common("Attribute %d" % a, "A%d" % a, comment=(a % 2 == 0))
            wr.w("<a:DataType>%s</a:DataType>" % ("I" if a == 0 else "VA%d" % (20 + a)))
            if a:
                wr.w("<a:Length>%d</a:Length>" % (20 + a))
            wr.w("<a:LogicalAttribute.Mandatory>%d</a:LogicalAttribute.Mandatory>" % (1 if a < 2 else 0))
            if a == 2:
                wr.w("<c:Domain>")
                wr.w('<o:Domain Ref="%s"/>' % domain)
                wr.w("</c:Domain>")
            wr.w("</o:EntityAttribute>")
        wr.w("</c:Attributes>")
        iid = wr.new_id()
        wr.w("<c:Identifiers>")
        wr.w('<o:Identifier Id="%s">' % iid)
        wr.common("Identifier_1", "ID_E%d_%d" % (p, e), comment=False)
        wr.w("<c:Identifier.Attributes>")
        wr.w('<o:EntityAttribute Ref="%s"/>' % attrs[0])
        wr.w("</c:Identifier.Attributes>")
        wr.w("</o:Identifier>")
        wr.w("</c:Identifiers>")
        wr.w("<c:PrimaryIdentifier>")
        wr.w('<o:Identifier Ref="%s"/>' % iid)
        wr.w("</c:PrimaryIdentifier>")
        wr.w("</o:Entity>")
        entities.append((eid, iid, attrs))
    wr.w("</c:Entities>")

    rels = []
    wr.w("<c:Relationships>")
    for e in range(1, len(entities)):
        a, b = entities[e - 1], entities[e]
        rid = wr.new_id()
        rels.append((rid, e - 1, e))
        wr.w('<o:Relationship Id="%s">' % rid)
        wr.common("Relationship_%d" % e, "R%d_%d" % (p, e), comment=False)
        wr.w("<a:Entity1ToEntity2RoleCardinality>0,n</a:Entity1ToEntity2RoleCardinality>")
        wr.w("<a:Entity2ToEntity1RoleCardinality>1,1</a:Entity2ToEntity1RoleCardinality>")
        wr.w("<c:Object1>")
        wr.w('<o:Entity Ref="%s"/>' % a[0])
        wr.w("</c:Object1>")
        wr.w("<c:Object2>")
        wr.w('<o:Entity Ref="%s"/>' % b[0])
        wr.w("</c:Object2>")
        wr.w("<c:ParentIdentifier>")
        wr.w('<o:Identifier Ref="%s"/>' % a[1])
        wr.w("</c:ParentIdentifier>")
        wr.w("<c:Joins>")
        wr.w('<o:RelationshipJoin Id="%s">' % wr.new_id())
        wr.w("<a:ObjectID>%s</a:ObjectID>" % wr.object_id())
        wr.w("<c:Object1>")
        wr.w('<o:EntityAttribute Ref="%s"/>' % a[2][0])
        wr.w("</c:Object1>")
        wr.w("<c:Object2>")
        wr.w('<o:EntityAttribute Ref="%s"/>' % b[2][-1])
        wr.w("</c:Object2>")
        wr.w("</o:RelationshipJoin>")
        wr.w("</c:Joins>")
        wr.w("</o:Relationship>")
    wr.w("</c:Relationships>")

    inh = None
    if len(entities) >= 3:
        inh = wr.new_id()
        wr.w("<c:Inheritances>")
        wr.w('<o:Inheritance Id="%s">' % inh)
        wr.common("Inheritance_%d" % p, "INH_%d" % p, comment=False)
        wr.w("<c:ParentEntity>")
        wr.w('<o:Entity Ref="%s"/>' % entities[0][0])
        wr.w("</c:ParentEntity>")
        wr.w("</o:Inheritance>")
        wr.w("</c:Inheritances>")
        wr.w("<c:InheritanceLinks>")
        for child in entities[1:3]:
            wr.w('<o:InheritanceLink Id="%s">' % wr.new_id())
            wr.w("<a:ObjectID>%s</a:ObjectID>" % wr.object_id())
            wr.w("<c:Object1>")
            wr.w('<o:Inheritance Ref="%s"/>' % inh)
            wr.w("</c:Object1>")
            wr.w("<c:Object2>")
            wr.w('<o:Entity Ref="%s"/>' % child[0])
            wr.w("</c:Object2>")
            wr.w("</o:InheritanceLink>")
        wr.w("</c:InheritanceLinks>")

    wr.w("<c:LogicalDiagrams>")
    wr.w('<o:LogicalDiagram Id="%s">' % wr.new_id())
    wr.common("Diagram_%d" % p, "DIAGRAM_%d" % p, comment=False)
    wr.w("<a:DisplayPreferences>%s</a:DisplayPreferences>" % DISPLAY_PREFERENCES)
    wr.w("<c:Symbols>")
    syms = []
    for i, (eid, _, _) in enumerate(entities):
        syms.append(symbol(wr, "EntitySymbol", "Entity", eid, (i % 20) * 6000, -(i // 20) * 5000))
    for rid, a, b in rels:
        link_symbol(wr, "RelationshipSymbol", "Relationship", rid, ("EntitySymbol", syms[a]),
                    ("EntitySymbol", syms[b]), (a % 20) * 6000, -(a // 20) * 5000)
    wr.w("</c:Symbols>")
    wr.w("</o:LogicalDiagram>")
    wr.w("</c:LogicalDiagrams>")


def write_model(out, kind, objects, packages, columns):
    wr = Writer(out)
    wr.w('<?xml version="1.0" encoding="UTF-8"?>')
    wr.w('<?PowerDesigner signature="%s_DATA_MODEL_XML"?>' % ("PDM" if kind == "pdm" else "LDM"))
    wr.w("<!-- synthetic model for benchmarks -->")
    wr.w('<Model xmlns:a="attribute" xmlns:c="collection" xmlns:o="object">')
    wr.w('<o:RootObject Id="%s">' % wr.new_id())
    wr.w("<c:Children>")
    wr.w('<o:Model Id="%s">' % wr.new_id())
    wr.common("Bench model", "BENCH_MODEL")
    wr.w("<a:ModelOptionsText>[ModelOptions]\nDisplayName=Yes\nNotation=0\n</a:ModelOptionsText>")

    user = wr.new_id()
    domain = wr.new_id()
    if kind == "pdm":
        wr.w("<c:Users>")
        wr.w('<o:User Id="%s">' % user)
        wr.common("dbo", "dbo", comment=False)
        wr.w("</o:User>")
        wr.w("</c:Users>")
        wr.w("<c:Domains>")
        wr.w('<o:PhysicalDomain Id="%s">' % domain)
        wr.common("Flag", "FLAG", comment=False)
        wr.w("<a:DataType>char(1)</a:DataType>")
        wr.w("<a:ListOfValues>Y\tyes\nN\tno</a:ListOfValues>")
        wr.w("</o:PhysicalDomain>")
        wr.w("</c:Domains>")
    else:
        wr.w("<c:Domains>")
        wr.w('<o:Domain Id="%s">' % domain)
        wr.common("Flag", "FLAG", comment=False)
        wr.w("<a:DataType>A1</a:DataType>")
        wr.w("<a:ListOfValues>Y\tyes\nN\tno</a:ListOfValues>")
        wr.w("</o:Domain>")
        wr.w("</c:Domains>")

    per_package = [objects // packages + (1 if i < objects % packages else 0)
                   for i in range(packages)]
    body = pdm_package if kind == "pdm" else ldm_package
    args = (lambda p, n: (wr, p, n, columns, user, domain)) if kind == "pdm" else \
           (lambda p, n: (wr, p, n, columns, domain))
    # The first share lives in the model itself, the rest in packages.
    body(*args(0, per_package[0]))
    if packages > 1:
        wr.w("<c:Packages>")
        for p in range(1, packages):
            wr.w('<o:Package Id="%s">' % wr.new_id())
            wr.common("Package %d" % p, "PKG_%d" % p, comment=False)
            body(*args(p, per_package[p]))
            wr.w("</o:Package>")
        wr.w("</c:Packages>")

    wr.w("</o:Model>")
    wr.w("</c:Children>")
    wr.w("</o:RootObject>")
    wr.w("</Model>")


def bytes_per_object(kind, columns):
    buf = io.StringIO()
    write_model(buf, kind, 200, 1, columns)
    small = len(buf.getvalue().encode("utf-8"))
    buf = io.StringIO()
    write_model(buf, kind, 100, 1, columns)
    return (small - len(buf.getvalue().encode("utf-8"))) / 100.0


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--kind", choices=("pdm", "ldm"), default="pdm")
    size = ap.add_mutually_exclusive_group()
    size.add_argument("--tables", "--entities", dest="objects", type=int,
                      help="number of tables (pdm) or entities (ldm)")
    size.add_argument("--mb", type=float, help="approximate file size in megabytes")
    ap.add_argument("--columns", type=int, default=8, help="columns or attributes per object")
    ap.add_argument("--packages", type=int, default=4)
    ap.add_argument("-o", "--output", required=True)
    a = ap.parse_args()
    if a.columns < 2 or a.packages < 1:
        ap.error("need at least 2 columns and 1 package")
    objects = a.objects
    if objects is None:
        mb = a.mb if a.mb is not None else 1.0
        objects = max(a.packages, int(mb * 1024 * 1024 / bytes_per_object(a.kind, a.columns)))
    with open(a.output, "w", encoding="utf-8", newline="\n") as f:
        write_model(f, a.kind, objects, a.packages, a.columns)
    return 0


if __name__ == "__main__":
    sys.exit(main())
