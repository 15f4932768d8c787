// The export menu of the model view's top bar and the tree's export of a
// package. The work itself is in the export script (ex.js), loaded the
// first time the user asks for an export, so the page's own scripts stay
// light.
import type { ModelStore } from "../decode";
import type { DrawingContext } from "../diagram/context";
import { Pen } from "../diagram/pen";
import { renderContent } from "../diagram/render";
import type { CanvasView } from "../diagram/view";
import { el } from "../shared/dom";
import { toPlain } from "../shared/escape";
import type { Labels } from "../shared/lang";
import type { PageContext } from "../shared/page";
import { addSheet } from "../dialogs/sheet";
import { EXPORT_SCRIPT, type ExportAction, type ExportApi, type ExportHost } from "./host";

export const EXPORT: Labels = ["Export", "导出"];
const LOADING_FAILED: Labels = ["The export could not be loaded; please try again.", "导出功能无法加载，请重试。"];
const NO_DIAGRAM: Labels = ["Open a diagram first.", "请先打开一个图。"];

/** The menu's entries: label and action; diagram entries need a diagram shown. */
const ENTRIES: [Labels, ExportAction, boolean][] = [
  [["Diagram as PNG…", "图导出为 PNG…"], { kind: "png" }, true],
  [["Diagram as SVG", "图导出为 SVG"], { kind: "svg" }, true],
  [["Print diagram…", "打印图…"], { kind: "print" }, true],
  [["Data dictionary (HTML)", "数据字典（HTML）"], { kind: "dictionary", format: "html" }, false],
  [["Data dictionary (Markdown)", "数据字典（Markdown）"], { kind: "dictionary", format: "md" }, false],
  [["Data dictionary (CSV)", "数据字典（CSV）"], { kind: "dictionary", format: "csv" }, false],
];

const CSS = `
#topc .expitem{position:absolute;right:460px;top:0;line-height:35px;cursor:pointer;font-weight:bold;z-index:2}
.expmenu{position:absolute;top:35px;right:410px;z-index:160;background:#fff;border:1px solid #99a;box-shadow:0 2px 8px rgba(0,0,0,.25);padding:4px 0;font-size:13px;color:#222;min-width:220px}
.expmenu .exphead{position:relative;padding:4px 12px;color:#666;font-size:12px}
.expmenu button{display:block;width:100%;text-align:left;border:0;background:none;padding:6px 12px;font-size:13px;cursor:pointer;color:#222}
.expmenu button:hover,.expmenu button:focus{background:#e8edff}
.expmenu button:disabled{color:#aaa;cursor:default;background:none}
@media (max-width:600px){#topc .expitem{right:214px;width:22px;text-align:center;font-size:0}#topc .expitem::after{content:"\\21e9";font-size:18px}.expmenu{right:4px;left:4px}}
`;

export interface ExportInstall {
  /** Loads the export script if need be and runs an action. */
  run(a: ExportAction): Promise<void>;
  /** The export script's side, loaded if need be: for tests and benchmarks. */
  api(): Promise<ExportApi>;
}

export function installExport(page: PageContext, store: ModelStore, view: CanvasView, top: HTMLElement, script = "ex.js"): ExportInstall {
  addSheet(document, "vantorel-export", CSS);
  const lang = () => page.state.lang;
  const host: ExportHost = {
    page,
    store,
    view,
    render(ctx: DrawingContext, c, area, scale, opts) {
      // As a screen of that many device pixels per unit: full detail at every scale.
      renderContent(new Pen(ctx, scale, 1).at(area.x, area.y), view.env, c, opts);
    },
  };
  let api: Promise<ExportApi> | undefined;
  const load = (): Promise<ExportApi> => {
    api ??= new Promise<ExportApi>((resolve, reject) => {
      let announced = false;
      document.addEventListener(
        EXPORT_SCRIPT,
        (e) => {
          announced = true;
          resolve((e as CustomEvent<(h: ExportHost) => ExportApi>).detail(host));
        },
        { once: true },
      );
      const s = document.createElement("script");
      s.src = script;
      const fail = () => {
        api = undefined;
        s.remove();
        reject(new Error(script));
      };
      s.onerror = fail;
      // The script announces itself while it runs: loaded without a word, it is not the export script.
      s.onload = () => void (announced || fail());
      document.head.append(s);
    });
    return api;
  };
  const run = async (a: ExportAction) => {
    let x: ExportApi;
    try {
      x = await load();
    } catch {
      page.msgbox.show(LOADING_FAILED[lang()]);
      return;
    }
    await x.run(a);
  };

  const item = el("span", { className: "expitem", role: "button", tabindex: 0 });
  const head = el("div", { className: "exphead" });
  /** The package the menu exports, when opened from the tree. */
  let pkg: number | undefined;
  const buttons = ENTRIES.map(([, a, needsDiagram]) =>
    el("button", {
      type: "button",
      onclick: () => {
        const packageId = pkg;
        hide();
        if (needsDiagram && !view.shown) page.msgbox.show(NO_DIAGRAM[lang()]);
        else void run(a.kind === "dictionary" ? { ...a, packageId } : a);
      },
    }),
  );
  const menu = el("div", { className: "expmenu", role: "menu" }, head, ...buttons);
  const outside = (e: MouseEvent) => {
    if (!menu.contains(e.target as Node) && e.target !== item) hide();
  };
  const hide = () => {
    menu.remove();
    document.removeEventListener("mousedown", outside, true);
  };
  const heading = () => {
    const p = pkg === undefined ? undefined : store.package(pkg);
    head.textContent = p ? `${EXPORT[lang()]}: ${toPlain(p.name)}` : EXPORT[lang()];
  };
  /** Opens the menu under the top bar's item, or at a tree node's button for one package. */
  const open = (packageId?: number, anchor?: HTMLElement) => {
    pkg = packageId;
    for (const [i, b] of buttons.entries()) {
      const [, a, needsDiagram] = ENTRIES[i];
      b.style.display = packageId !== undefined && a.kind !== "dictionary" ? "none" : "";
      b.disabled = needsDiagram && !view.shown;
    }
    heading();
    const r = anchor?.getBoundingClientRect();
    menu.style.left = r ? Math.max(0, r.left) + "px" : "";
    menu.style.top = r ? r.bottom + 2 + "px" : "";
    menu.style.right = r ? "auto" : "";
    document.body.append(menu);
    document.addEventListener("mousedown", outside, true);
    buttons.find((b) => !b.disabled && b.style.display !== "none")?.focus();
  };
  const toggle = () => (menu.isConnected ? hide() : open());
  item.onclick = toggle;
  item.onkeydown = (e) => {
    if (e.key === "Enter" || e.key === " ") {
      e.preventDefault();
      toggle();
    }
  };
  menu.onkeydown = (e) => {
    if (e.key === "Escape") hide();
  };
  const relabel = () => {
    const l = lang();
    item.textContent = EXPORT[l];
    // A phone shows the item as an arrow alone.
    item.title = EXPORT[l];
    heading();
    buttons.forEach((b, i) => (b.textContent = ENTRIES[i][0][l]));
  };
  relabel();
  top.append(item);
  page.bus.on("setlang", relabel);
  page.bus.on("exportpkg", (packageId: number, anchor?: HTMLElement) => open(packageId, anchor));
  return { run, api: load };
}
