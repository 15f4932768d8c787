// The page's style sheet, added by the first script so the page itself can
// stay a bare shell.
const SHEET = `
html,body{margin:0;padding:0;width:100%;height:100%;overflow:hidden;font-family:Arial,Helvetica,sans-serif;font-size:14px}
div{position:absolute}
#root{left:0;top:0;right:0;bottom:0;background:#fff}
#index{left:0;top:0;right:0;bottom:0;display:flex;flex-direction:column;align-items:center;justify-content:center;text-align:center;overflow:auto}
#index>div{position:relative}
#updiv{max-width:90%}
#updiv>div,#sharediv>div,#footer>div{position:relative}
#open{color:#5577FF;font-weight:bold;cursor:pointer;text-decoration:underline}
#dmfile{display:none}
#history{position:relative;margin-top:16px;max-height:50vh;overflow:auto}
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
.msgok{position:relative;background:#5577FF;color:#fff;border:0;padding:6px 24px;font-size:16px;cursor:pointer}
.progress{position:relative;width:90%;height:30px;border:1px solid #999;margin:6px auto}
.progress>div{left:0;top:0;height:100%;background:green;width:0}
.upbox{left:30%;top:25%;width:40%;background:#fff;border:2px solid #5577FF;z-index:151;padding:12px 0}
.upbox>div{position:relative}
.upscreen{left:0;top:0;width:100%;height:100%;background:transparent;z-index:150}
#topc{left:0;top:0;right:0;height:35px;background:#5577FF;color:#fff}
#topc .load{position:absolute;left:8px;top:10px}
#topc .menuitem2{position:absolute;left:36px;top:0;line-height:35px;cursor:pointer;font-weight:bold}
#topc .menuitem3{position:absolute;left:92px;top:0;line-height:35px;cursor:pointer;font-weight:bold;z-index:1}
#oldver{left:202px;right:100px;top:35px;z-index:50;padding:3px 8px;background:#fff3c4;border-bottom:1px solid #e0c060;color:#333;font-size:13px}
#oldver a{color:#3355dd;font-weight:bold;white-space:nowrap}
#leftc{left:0;top:35px;bottom:0;width:200px;border-right:1px solid #ccc;overflow:auto}
#rightc{left:202px;top:35px;right:0;bottom:0;overflow:hidden}
.sqlkey{color:green;font-style:italic}
#langswitch{position:absolute;right:6px;top:6px;z-index:60;height:24px;padding:0 6px;font-size:12px;color:#fff;background:#5577FF;border:1px solid #fff;border-radius:3px;cursor:pointer}
#index>#account{position:absolute;right:64px;top:6px}
#passtitle,#codetitle{margin-right:6px}
#account button{height:24px;padding:0 8px;font-size:12px;color:#5577FF;background:#fff;border:1px solid #5577FF;border-radius:3px;cursor:pointer}
.fieldmsg{color:#c00;font-size:13px;min-height:1.4em;margin-top:4px}
#go:disabled,#go.busy{opacity:.6;cursor:progress}
#passwd[aria-invalid=true],#setupcode[aria-invalid=true]{border:1px solid #c00}
@media (max-width:600px){#oldver{left:0;right:0}}
`;

export function addStyleSheet(doc: Document): void {
  if (doc.getElementById("vantorel-style")) return;
  const s = doc.createElement("style");
  s.id = "vantorel-style";
  s.textContent = SHEET;
  doc.head.append(s);
}
