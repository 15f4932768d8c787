// Looks of the change list, the top bar's item and the legend of the marks.
import { addSheet } from "../dialogs/sheet";
import type { Mark } from "./changes";

/** Outline colours, strong enough beside the symbols' usual pale fills and black lines. */
export const MARK_COLOURS: { readonly [m in Mark]: string } = { added: "#1f9d3a", changed: "#f08c00" };

const CSS = `
#topc .cmpitem{position:absolute;left:160px;top:0;line-height:35px;cursor:pointer;font-weight:bold;z-index:1}
.dbody table.dtab.cmpcounts{width:auto;margin:0 0 8px 0}
.dbody table.dtab.cmpcounts td{min-width:60px;cursor:pointer}
.dbody table.dtab.cmpcounts tr.cmpon td{background:#fff6d5}
.dbody table.dtab.cmpcounts tr.cmptotal td{font-weight:bold;cursor:default}
.dbody .cmpbar{margin:0 0 8px 0}
.dbody .cmpsame{font-weight:bold;margin:16px 0}
.dbody table.dtab tr.cmpgroup td{background:#e8f0d8;font-weight:bold}
.dbody table.dtab tr.cmpchange td{cursor:pointer}
.dbody table.dtab tr.cmpchange td:nth-child(-n+2){white-space:nowrap;width:1%}
.dbody table.dtab tr.cmpchange td:nth-child(3){min-width:120px;overflow-wrap:anywhere}
.cmpdialog .dtitle{box-sizing:border-box;padding:0 56px;overflow:hidden;text-overflow:ellipsis;white-space:nowrap}
.dbody table.dtab td.cmpadded{color:${MARK_COLOURS.added};font-weight:bold}
.dbody table.dtab td.cmpremoved{color:#c62828;font-weight:bold}
.dbody table.dtab td.cmpchanged{color:#b86400;font-weight:bold}
.dbody .cmpprop{position:relative;white-space:pre-wrap;max-height:8em;overflow:auto}
.cmpname{font-weight:bold}
.cmpold{color:#c62828;text-decoration:line-through}
.cmpnew{color:${MARK_COLOURS.added}}
.cmplegend{left:6px;bottom:26px;z-index:11;background:rgba(255,255,255,0.9);border:1px solid #aaaaaa;border-radius:4px;padding:3px 8px;font-size:13px;display:flex;gap:10px;align-items:center}
.cmplegend label{cursor:pointer}
.cmplegend input{vertical-align:middle;margin:0 4px 0 0}
.cmpkey{white-space:nowrap}
@media (max-width:600px){
.dialog.cmpdialog{left:0;width:100%}
.cmpdialog .dtitle{font-size:14px;padding:0 50px 0 8px;text-align:left}
.cmplegend{flex-direction:column;align-items:flex-start;gap:2px;bottom:90px}
}
.cmpswatch{display:inline-block;width:14px;height:10px;border:3px solid;margin-right:4px;vertical-align:middle;box-sizing:border-box}
`;

export function addCompareStyle(doc: Document): void {
  addSheet(doc, "vantorel-compare", CSS);
}
