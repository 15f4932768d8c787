// Looks of the model tree in the left panel.
import { addSheet } from "../dialogs/sheet";

const CSS = `
.dtree{position:relative;font-family:Verdana,Geneva,Arial,Helvetica,sans-serif;font-size:12px;color:#666;white-space:nowrap;padding:4px 0}
.dtree div{position:relative}
.dtree img{border:0;vertical-align:middle}
.dtree a{color:#333;text-decoration:none;cursor:pointer}
.dtree a.node,.dtree a.nodeSel{white-space:nowrap;padding:1px 2px 1px 2px}
.dtree a.node:hover,.dtree a.nodeSel:hover{color:#333;text-decoration:underline}
.dtree a.nodeSel{background-color:#c0d2ec}
.dtree .clip{overflow:hidden}
.dtree .tinfo{color:#5577ff;margin-left:4px;font-size:11px;cursor:pointer}
.dtree .tinfo::after{content:"\\24d8"}
.dtree .texp{color:#5577ff;margin-left:4px;font-size:11px;cursor:pointer}
.dtree .texp::after{content:"\\21e9"}
`;

export function addTreeStyle(doc: Document): void {
  addSheet(doc, "vantorel-tree", CSS);
}
