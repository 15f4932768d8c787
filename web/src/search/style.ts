// Looks of the search area and the search dialog.
import { addSheet } from "../dialogs/sheet";

const CSS = `
#topmenu{left:140px;right:70px;top:0;height:35px}
#topmenu input{position:absolute;right:0;top:6px;width:260px;height:20px;border:1px solid #ccc;border-radius:3px;padding:0 6px}
#topmenu button.sqlchoice{position:absolute;right:282px;top:6px;height:22px;line-height:20px;padding:0 4px;font-size:12px;color:#e8edff;white-space:nowrap;cursor:pointer;background:none;border:0}
#topmenu button.sqlchoice::before{content:"";display:inline-block;box-sizing:border-box;width:12px;height:12px;margin-right:4px;vertical-align:-2px;border:1px solid #fff;border-radius:2px;background:transparent}
#topmenu button.sqlchoice[aria-checked=true]{color:#fff;font-weight:bold}
#topmenu button.sqlchoice[aria-checked=true]::before{background:#fff;box-shadow:inset 0 0 0 2px #5577ff}
@media (max-width:600px){#topmenu input{width:76px}#topmenu button.sqlchoice{right:94px;font-size:0;padding:0 2px}#topmenu button.sqlchoice::after{content:"SQL";font-size:12px}}
.dbody table.dtab tr.searchbody td.found{font-size:12px;color:#333;max-width:420px}
.dbody table.dtab tr.searchbody td.found .fin{color:#777}
.sword+.swhere,.swhere{color:#5577ff;font-size:12px}
.matched{color:#5577ff}
.dbody table.dtab tr.searchbody td{background:#f6f8ff}
.dbody table.dtab tr.searchbody td.linkcell{background:#fff}
.dbody table.dtab tr.searchbody td.pick{cursor:pointer}
.dbody table.dtab tr.searchbody td.letter{text-align:center;font-weight:bold}
.dbody table.dtab tr.notfound td{font-weight:bold;color:red;font-size:16px;height:200px;text-align:center;vertical-align:middle}
.dbody table.dtab tr.searching td{text-align:center;height:60px;vertical-align:middle}
`;

export function addSearchStyle(doc: Document): void {
  addSheet(doc, "vantorel-search", CSS);
}
