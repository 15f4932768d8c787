// The page's style sheet, added by the first script so the page itself can
// stay a bare shell.
const SHEET = `
html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;font-family:Arial,Helvetica,sans-serif;font-size:14px}
div{position:absolute}
#root{left:0;top:0;right:0;bottom:0;background:#fff}
#index{left:0;top:0;right:0;bottom:0;display:flex;flex-direction:column;align-items:center;justify-content:center;text-align:center;overflow:auto}
#index>div{position:relative}
#updiv{max-width:96vw}
#updiv>div,#sharediv>div,#footer>div{position:relative}
#open{color:#5577FF;font-weight:bold;cursor:pointer;text-decoration:underline}
#dmfile{display:none}
#history{position:relative;margin-top:16px;max-height:50vh;max-width:96vw;overflow:auto}
.modeltable{position:relative}
.modelfilter{display:block;margin:0 auto 8px;width:min(320px,90vw);box-sizing:border-box;padding:4px 8px;font-size:14px}
#history th,#history td{white-space:nowrap}
#history td.name{max-width:40vw;overflow:hidden;text-overflow:ellipsis}
.dbody table.hist th,.dbody table.hist td{white-space:nowrap}
#history th.sortable{cursor:pointer;text-decoration:underline dotted}
#history .converting{color:#666;font-size:12px}
.rowbar{position:relative;display:inline-block;width:60px;height:8px;border:1px solid #999;margin-left:6px;vertical-align:middle;overflow:hidden}
.rowbar>div{left:0;top:0;height:100%;background:green}
.rowbar.waiting>div{width:30%!important;animation:rowwait 1.2s linear infinite}
@keyframes rowwait{from{left:-30%}to{left:100%}}
.nonefound{position:relative;color:#666;padding:8px}
#index.dropping{outline:4px dashed #5577FF;outline-offset:-12px;background:#f3f6ff}
#history table,.dbody table{border-collapse:collapse;margin:0 auto}
#history td,#history th,.dbody td,.dbody th{border:1px solid #ccc;padding:4px 8px}
#history th,.dbody th{background:#eef}
#history td.act span,#history td.act label{color:#5577FF;cursor:pointer}
#history tr.row td.cell{cursor:pointer}
#sharediv{padding:20px}
#infotitle{margin-bottom:12px}
#passwd,#setupcode{width:240px}
#coderow{margin-bottom:12px}
#coderow>div{position:relative}
#codehint{color:#666;font-size:12px;margin-top:4px;max-width:420px}
#warn{color:red;margin-top:12px}
#footer{margin-top:24px;color:#666;font-size:12px;line-height:1.6}
.red{color:red}.green{color:green}
.wscreen{left:0;top:0;width:100%;height:100%;background:transparent;z-index:100}
.dialog{left:10%;top:5%;width:80%;height:80%;border:2px solid #5577FF;background:#fff;z-index:101;overflow:hidden}
.dheader{left:0;top:0;right:0;height:35px;background:green}
.dtitle{left:0;right:0;top:0;height:35px;line-height:35px;text-align:center;color:#fff;font-weight:bold;font-size:18px}
.desc{position:absolute;right:10px;top:7px;color:#fff;cursor:pointer;border:1px solid #fff;padding:0 6px}
.dbody{left:0;right:0;top:35px;bottom:0;overflow:auto;padding:8px}
.msgbox{left:30%;top:20%;width:40%;height:40%;background:#ddd;z-index:200;color:red;font-size:16px;text-align:center}
.msgtext{position:relative;padding:24px 12px}
.msgok{position:relative;background:#5577FF;color:#fff;border:0;padding:6px 24px;font-size:16px;cursor:pointer;margin:0 4px}
.msgother{background:#c33}
.dialog.uploadform{left:50%;top:8%;width:min(560px,94vw);height:auto;max-height:86vh;transform:translateX(-50%);box-sizing:border-box;padding-top:35px}
.uploadform .dbody{position:relative;top:0;max-height:calc(86vh - 39px);box-sizing:border-box;padding:12px 16px;text-align:left}
.uploadform .dbody>div,.uploadform .dbody div{position:relative}
.uploadform .upfield{display:block;margin:0 0 14px}
.upcaption{display:block;font-weight:bold;margin-bottom:4px}
.uploadform input[type=text]{width:100%;box-sizing:border-box;padding:6px;font-size:15px}
.uploadform input[readonly]{background:#f2f2f2;color:#555}
.upfilename{word-break:break-all}
.upchoose{color:#5577FF;cursor:pointer;text-decoration:underline;margin-left:12px;white-space:nowrap}
.uphint{color:#666;font-size:12px;margin-top:4px}
.upmessage{color:#c00;min-height:1.4em;margin:0 0 10px}
.upmessage.pending{color:#666}
.upbuttons{text-align:right}
.upbuttons button{padding:6px 18px;margin-left:8px;font-size:15px;cursor:pointer}
.upbuttons .upsend{background:#5577FF;color:#fff;border:0}
.uplabel{position:relative;margin:0 5%;text-align:left}
.progress{position:relative;width:90%;height:30px;border:1px solid #999;margin:6px auto}
.progress>div{left:0;top:0;height:100%;background:green;width:0}
.upbox{left:30%;top:25%;width:40%;background:#fff;border:2px solid #5577FF;z-index:151;padding:12px 0}
.upbox>div{position:relative}
.upscreen{left:0;top:0;width:100%;height:100%;background:transparent;z-index:150}
#topc{left:0;top:0;right:0;height:35px;background:#5577FF;color:#fff}
#topc .load{position:absolute;left:8px;top:10px}
#topc .menuitem2{position:absolute;left:36px;top:0;line-height:35px;cursor:pointer;font-weight:bold}
#topc .menuitem3{position:absolute;left:92px;top:0;line-height:35px;cursor:pointer;font-weight:bold;z-index:1}
#whereami{position:absolute;left:164px;right:530px;top:0;line-height:35px;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;font-size:13px;pointer-events:none}
#topc:has(.cmpitem:not([style*="none"])) #whereami{left:240px}
#oldver{left:calc(var(--treew,200px) + 2px);right:100px;top:35px;z-index:50;padding:3px 8px;background:#fff3c4;border-bottom:1px solid #e0c060;color:#333;font-size:13px}
#oldver a{color:#3355dd;font-weight:bold;white-space:nowrap}
#leftc{left:0;top:35px;bottom:0;width:var(--treew,200px);border-right:1px solid #ccc;overflow:auto;background:#fff}
#rightc{left:calc(var(--treew,200px) + 2px);top:35px;right:0;bottom:0;overflow:hidden}
#treeedge{left:calc(var(--treew,200px) - 3px);top:35px;bottom:0;width:7px;cursor:col-resize;z-index:61;touch-action:none}
#treeedge:hover,#treeedge.dragging{background:rgba(85,119,255,.35)}
#treetoggle{position:absolute;left:calc(var(--treew,200px) + 2px);top:43px;z-index:62;width:18px;height:36px;padding:0;border:1px solid #aac;border-left:0;border-radius:0 4px 4px 0;background:#eef;color:#335;font-size:16px;cursor:pointer}
#modelview.treeclosed #leftc,#modelview.treeclosed #treeedge{display:none}
#modelview.treeclosed #rightc,#modelview.treeclosed #oldver{left:0}
#modelview.treeclosed #treetoggle{left:0}
#modelview.treeover #rightc,#modelview.treeover #oldver{left:0}
#modelview.treeover #leftc{width:min(var(--treew,200px),85vw);z-index:60;box-shadow:2px 0 8px rgba(0,0,0,.25)}
#modelview.treeover #treeedge{left:calc(min(var(--treew,200px),85vw) - 3px)}
#modelview.treeover:not(.treeclosed) #treetoggle{left:calc(min(var(--treew,200px),85vw) + 2px)}
.rootcode{color:#888;font-size:11px;margin-left:4px}
.sqlkey{color:green;font-style:italic}
#langswitch{position:absolute;right:6px;top:6px;z-index:60;height:24px;padding:0 6px;font-size:12px;color:#fff;background:#5577FF;border:1px solid #fff;border-radius:3px;cursor:pointer}
#index>#account{position:absolute;right:64px;top:6px}
#passtitle,#codetitle{margin-right:6px}
#account button{height:24px;padding:0 8px;font-size:12px;color:#5577FF;background:#fff;border:1px solid #5577FF;border-radius:3px;cursor:pointer}
.fieldmsg{color:#c00;font-size:13px;min-height:1.4em;margin-top:4px}
#go:disabled,#go.busy{opacity:.6;cursor:progress}
#passwd[aria-invalid=true],#setupcode[aria-invalid=true]{border:1px solid #c00}
/* On a phone the top bar has no room for what is shown: it gets a line of its own below. */
@media (max-width:600px){
#oldver{left:0;right:0;top:54px}
#whereami{left:0;right:0;top:35px;height:18px;line-height:18px;padding:0 8px;font-size:11px;color:#223;background:#eef1ff;border-bottom:1px solid #c8d0f0}
#topc:has(.cmpitem:not([style*="none"])) #whereami{left:0}
#leftc,#rightc,#treeedge{top:54px}
#treetoggle{top:62px}
}
/* Narrow windows: a dialog's title keeps clear of its buttons. */
@media (max-width:700px){.dtitle{text-align:left;padding:0 160px 0 10px;box-sizing:border-box;white-space:nowrap;overflow:hidden;text-overflow:ellipsis;font-size:15px}}
@media (max-width:700px){.dialog{left:2%;width:96%;top:3%;height:90%}.msgbox{left:5%;width:90%;height:auto;max-height:80vh;overflow:auto;padding-bottom:12px}.upbox{left:5%;width:90%}}
@media (pointer:coarse){
#history td.act span,#history td.act label{display:inline-block;min-width:40px;min-height:40px;line-height:40px;text-align:center}
#history td.cell,#history th.sortable{height:40px}
.modelfilter,.uploadform input[type=text]{min-height:40px}
.msgok,.upbuttons button{min-height:40px;min-width:64px}
.upchoose{display:inline-block;min-height:40px;line-height:40px}
.desc{min-width:40px;height:28px;line-height:28px;text-align:center;top:3px}
#treetoggle{width:40px;height:40px}
#treeedge{width:20px;left:calc(var(--treew,200px) - 10px)}
#modelview.treeover #treeedge{left:calc(min(var(--treew,200px),85vw) - 10px)}
#topc .menuitem2,#topc .menuitem3{min-width:40px;text-align:center}
.dtree a.node,.dtree a.nodeSel{display:inline-block;min-height:40px;line-height:40px}
}
`;

export function addStyleSheet(doc: Document): void {
  if (doc.getElementById("vantorel-style")) return;
  const s = doc.createElement("style");
  s.id = "vantorel-style";
  s.textContent = SHEET;
  doc.head.append(s);
}
