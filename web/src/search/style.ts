// Looks of the search area and the search dialog.
import { addSheet } from "../dialogs/sheet";

const CSS = `
#topmenu{left:140px;right:10px;top:0;height:35px}
#topmenu input{position:absolute;right:0;top:6px;width:260px;height:20px;border:1px solid #ccc;border-radius:3px;padding:0 6px}
@media (max-width:600px){#topmenu input{width:120px}}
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
