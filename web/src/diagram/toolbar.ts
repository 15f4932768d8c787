// The diagram view's small toolbar (zoom out, zoom level, zoom in, fit,
// fit the selection, help), the help that lists the keys, and the button
// that closes and opens the thumbnail. Labels follow the page's language.
import type { PageBus } from "../shared/events";
import { el } from "../shared/dom";
import type { Labels, LangIndex } from "../shared/lang";
import { readStored, writeStored } from "../shared/storage";
import type { CanvasView } from "./view";

export const TIPS: { [k: string]: Labels } = {
  out: ["Zoom out (-)", "缩小 (-)"],
  level: ["Zoom level: click for 100 % (1)", "缩放比例：点击恢复 100 % (1)"],
  in: ["Zoom in (+)", "放大 (+)"],
  fit: ["Fit the whole diagram (0)", "显示整个图 (0)"],
  fitSelection: ["Fit the selected symbols (Shift+0)", "显示选中的图形 (Shift+0)"],
  help: ["Keys and mouse (?)", "按键与鼠标 (?)"],
  thumbClose: ["Hide the overview", "隐藏缩略图"],
  thumbOpen: ["Show the overview", "显示缩略图"],
};

export const FIT_LABEL: Labels = ["Fit", "适应"];

/** The help's rows: what to do, what it does. */
export const HELP: Labels<[string, string][]> = [
  [
    ["Ctrl + wheel, ⌘ + wheel, pinch", "zoom about the pointer"],
    ["+  /  -", "zoom in / out"],
    ["1", "100 %"],
    ["0", "fit the whole diagram"],
    ["Shift + 0", "fit the selected symbols"],
    ["drag on empty canvas, Space + drag, middle button", "move the view"],
    ["wheel, Shift + wheel, arrow keys", "scroll"],
    ["click, Shift + click", "select, add to the selection"],
    ["double click", "details of the symbol"],
    ["overview: click, drag the frame", "go there"],
    ["?", "this help"],
  ],
  [
    ["Ctrl + 滚轮、⌘ + 滚轮、双指缩放", "以指针处为中心缩放"],
    ["+  /  -", "放大 / 缩小"],
    ["1", "100 %"],
    ["0", "显示整个图"],
    ["Shift + 0", "显示选中的图形"],
    ["在空白处拖动、按住空格拖动、中键拖动", "移动视图"],
    ["滚轮、Shift + 滚轮、方向键", "滚动"],
    ["单击、Shift + 单击", "选中、加入选中"],
    ["双击", "图形的详细信息"],
    ["缩略图：单击、拖动方框", "跳到该处"],
    ["?", "本帮助"],
  ],
];
export const HELP_TITLE: Labels = ["Diagram keys and mouse", "图的按键与鼠标"];

/** Where the thumbnail's closed state is kept in local storage. */
export const THUMB_KEY = "dgThumbClosed";

/** "37 %": whole per cent, one decimal under 10 %. */
export function zoomText(z: number): string {
  const p = z * 100;
  return (p < 10 ? Math.round(p * 10) / 10 : Math.round(p)) + " %";
}

export interface Toolbar {
  /** Opens or closes the help. */
  toggleHelp(): void;
  readonly helpShown: boolean;
}

export function installToolbar(view: CanvasView, bus: PageBus, lang: () => LangIndex): Toolbar {
  const button = (cls: string, text: string, act: () => void) => {
    const b = el("button", { type: "button", className: "dgtool " + cls, text });
    b.addEventListener("click", (e) => {
      e.preventDefault();
      // Focus left on the button would take Space (held to drag) as another click.
      b.blur();
      act();
    });
    return b;
  };
  const level = button("dgzoomlevel", zoomText(view.zoom), () => view.zoomTo(1));
  const fitButton = button("dgfit", "", () => view.fit());
  const parts: [HTMLButtonElement, string][] = [
    [button("dgzoomout", "−", () => view.zoomStep(-1)), "out"],
    [level, "level"],
    [button("dgzoomin", "+", () => view.zoomStep(1)), "in"],
    [fitButton, "fit"],
    [button("dgfitsel", "⬚", () => view.fitSelection()), "fitSelection"],
    [button("dghelpbutton", "?", () => toggleHelp()), "help"],
  ];
  const bar = el("div", { className: "dgtools" }, ...parts.map(([b]) => b));
  const helpBody = el("table", { className: "dghelptable" });
  const helpTitle = el("div", { className: "dghelptitle" });
  const help = el("div", { className: "dghelp", style: "display:none" }, el("button", { type: "button", className: "dghelpclose", text: "×", onclick: () => toggleHelp() }), helpTitle, helpBody);

  let closed = readStored(THUMB_KEY) === "1";
  const thumbToggle = button("dgthumbtoggle", "", () => {
    closed = !closed;
    writeStored(THUMB_KEY, closed ? "1" : null);
    view.setThumbnailOpen(!closed);
    relabel();
  });
  thumbToggle.style.display = "none";
  view.thumbButton = thumbToggle;
  view.root.append(bar, help, thumbToggle);
  view.setThumbnailOpen(!closed);

  function relabel(): void {
    const l = lang();
    for (const [b, k] of parts) b.title = TIPS[k][l];
    fitButton.textContent = FIT_LABEL[l];
    thumbToggle.title = TIPS[closed ? "thumbOpen" : "thumbClose"][l];
    thumbToggle.textContent = closed ? "▣" : "×";
    helpTitle.textContent = HELP_TITLE[l];
    helpBody.replaceChildren(...HELP[l].map(([k, what]) => el("tr", {}, el("td", { className: "dghelpkey", text: k }), el("td", { text: what }))));
  }
  function toggleHelp(): void {
    help.style.display = help.style.display === "none" ? "" : "none";
  }
  relabel();
  bus.on("setlang", () => relabel());
  view.onZoom = (z) => void (level.textContent = zoomText(z));
  return {
    toggleHelp,
    get helpShown() {
      return help.style.display !== "none";
    },
  };
}
