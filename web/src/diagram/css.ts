// Style of the diagram view, added once to the page.
const SHEET = `
.dgview{left:0;top:0;right:0;bottom:0;overflow:hidden;background:#fff}
.dgcanvas{left:0;top:0;right:20px;bottom:20px;overflow:hidden;cursor:default;touch-action:none}
.dglayer{position:absolute;left:0;top:0}
.dgbar{overflow:scroll}
.dghbar{left:0;right:20px;bottom:0;height:20px;overflow-y:hidden}
.dgvbar{top:0;right:0;width:20px;bottom:20px;overflow-x:hidden}
.dgfill{left:0;top:0;width:1px;height:1px}
.dgthumb{top:3px;right:21px;border:1px solid #aaaaaa;background:#fff;z-index:10;overflow:hidden;cursor:pointer}
.dgthumb canvas{position:absolute;left:0;top:0}
.dgframe{border:1px solid #5577ff;left:0;top:0;box-sizing:border-box}
.dgstep{position:fixed;bottom:0;z-index:20;height:18px;padding:0 6px;font-size:12px}
`;

export function addDiagramStyle(doc: Document): void {
  if (doc.getElementById("vantorel-diagram-style")) return;
  const s = doc.createElement("style");
  s.id = "vantorel-diagram-style";
  s.textContent = SHEET;
  doc.head.append(s);
}
