// Looks of the detail and list dialogs. The page positions every div
// absolutely, so the blocks inside a dialog body are put back in the flow.
import { addSheet } from "./sheet";

const CSS = `
.dbody>div{position:relative}
.dbody table.dtab{width:100%;border-collapse:collapse;margin:0 0 10px 0;table-layout:auto}
.dbody table.dtab td,.dbody table.dtab th{border:1px solid #ccc;padding:3px 5px;text-align:left;vertical-align:top;font-size:13px;word-break:break-word}
.dbody table.dtab td.lbl,.dbody table.dtab th{background:#eef;font-weight:bold;white-space:nowrap}
.dbody table.dtab td.lbl{width:1%}
.dbody table.dtab td.c{text-align:center}
.dbody table.dtab tr.trhead td,.dbody table.dtab tr.attrh td{background:#dde6ff;font-weight:bold;white-space:nowrap}
.dbody table.dtab tr.attrh td{background:#e8f0d8}
.dbody table.dtab tr.relh td{background:#dde6ff;font-weight:bold;white-space:nowrap}
.sword{font-weight:normal;font-size:14px}
.sdomain{font-size:10px;color:#444444}
.dmatched{color:green;cursor:pointer;text-decoration:underline}
.dbody td.pick{cursor:pointer}
.dmode{position:absolute;right:70px;top:7px;color:#fff;cursor:pointer;font-size:14px}
.freetext{height:180px;overflow:auto}
/* Narrow windows: tables keep whole words and scroll sideways inside the dialog. */
@media (max-width:700px){.dbody table.dtab td,.dbody table.dtab th{word-break:normal}}
`;

export function addDialogStyle(doc: Document): void {
  addSheet(doc, "vantorel-dialogs", CSS);
}
