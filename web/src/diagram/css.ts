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
.dgpanning{cursor:grabbing}
.dgtools{right:26px;bottom:26px;z-index:11;display:flex;flex-wrap:wrap;justify-content:flex-end;max-width:calc(100% - 52px);gap:2px;background:rgba(255,255,255,0.9);border:1px solid #aaaaaa;border-radius:4px;padding:2px}
.dgtool{position:static;min-width:26px;height:24px;padding:0 5px;font-size:13px;line-height:22px;border:1px solid transparent;border-radius:3px;background:none;cursor:pointer;color:#333}
.dgtool:hover{border-color:#aaaaaa;background:#f2f4f8}
.dgzoomlevel{min-width:56px;font-variant-numeric:tabular-nums}
.dgthumbtoggle{position:absolute;top:3px;z-index:11;min-width:0;width:18px;height:18px;padding:0;line-height:16px;font-size:12px;background:#fff;border:1px solid #aaaaaa}
.dghelp{right:20px;bottom:60px;z-index:12;background:#fff;border:1px solid #aaaaaa;border-radius:4px;padding:8px 12px;font-size:12px;box-shadow:0 2px 8px rgba(0,0,0,0.2);max-width:calc(100% - 40px);max-height:calc(100% - 90px);overflow:auto}
.dghelptitle{position:relative;font-weight:bold;margin:0 20px 6px 0}
.dghelptable td{padding:2px 6px;vertical-align:top}
.dghelpkey{color:#335;min-width:7em}
.dghelpclose{position:absolute;top:4px;right:4px;border:none;background:none;font-size:16px;cursor:pointer}
.dgstep{position:fixed;bottom:0;z-index:20;height:18px;padding:0 6px;font-size:12px}
`;

export function addDiagramStyle(doc: Document): void {
  if (doc.getElementById("vantorel-diagram-style")) return;
  const s = doc.createElement("style");
  s.id = "vantorel-diagram-style";
  s.textContent = SHEET;
  doc.head.append(s);
}
