// The tree panel's width and whether it is shown: its right edge can be
// dragged and a tab beside it closes and opens it; both are kept in local
// storage. On a narrow window it starts closed and opens over the diagram,
// which keeps the whole width.
import { browserStorage, type KeyStore } from "../dialogs/tablemode";
import { el } from "../shared/dom";
import type { Labels, LangIndex } from "../shared/lang";

export const WIDTH_KEY = "treeWidth";
export const CLOSED_KEY = "treeClosed";
export const DEFAULT_WIDTH = 200;
export const MIN_WIDTH = 120;
/** Below this window width the panel starts closed and lies over the diagram. */
export const NARROW = 700;

const HIDE: Labels = ["Hide the model tree", "隐藏模型树"];
const SHOW: Labels = ["Show the model tree", "显示模型树"];
const RESIZE: Labels = ["Drag to resize the model tree", "拖动以调整模型树的宽度"];

/** The width kept within bounds: at least MIN_WIDTH, at most 60 % of the window. */
export function clampWidth(width: number, windowWidth: number): number {
  const max = Math.max(MIN_WIDTH, Math.floor(windowWidth * 0.6));
  return Math.round(Math.min(max, Math.max(MIN_WIDTH, width)));
}

/** The stored width, or the default one. */
export function storedWidth(store: KeyStore | undefined): number {
  const v = Number(readKey(store, WIDTH_KEY));
  return Number.isFinite(v) && v > 0 ? v : DEFAULT_WIDTH;
}

/** Closed on a narrow window; else as last left. */
export function startsClosed(store: KeyStore | undefined, windowWidth: number): boolean {
  return windowWidth < NARROW || readKey(store, CLOSED_KEY) === "1";
}

function readKey(store: KeyStore | undefined, key: string): string | null {
  try {
    return store?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function writeKey(store: KeyStore | undefined, key: string, value: string): void {
  try {
    store?.setItem(key, value);
  } catch {
    // A refused storage only loses the choice for the next page.
  }
}

export interface PanelDeps {
  /** The model view's element, which carries the width for its panels' style. */
  view: HTMLElement;
  left: HTMLElement;
  lang(): LangIndex;
  /** The diagram's room changed. */
  resized(): void;
  win?: Window;
}

export class TreePanel {
  readonly edge: HTMLDivElement;
  readonly toggle: HTMLButtonElement;
  private width: number;
  private closed: boolean;
  private readonly store = browserStorage();
  private readonly win: Window;

  constructor(private readonly d: PanelDeps) {
    this.win = d.win ?? window;
    this.width = storedWidth(this.store);
    this.closed = startsClosed(this.store, this.win.innerWidth);
    this.edge = el("div", { id: "treeedge" });
    this.toggle = el("button", { id: "treetoggle", type: "button", onclick: () => this.setClosed(!this.closed, true) });
    this.edge.addEventListener("pointerdown", (e) => this.drag(e));
    d.view.append(this.edge, this.toggle);
    // A click on the diagram closes a panel that lies over it.
    d.view.addEventListener("pointerdown", (e) => {
      if (this.overlays() && !this.closed && !d.left.contains(e.target as Node) && e.target !== this.toggle) this.setClosed(true, false);
    });
    this.win.addEventListener("resize", () => this.apply());
    this.apply();
  }

  /** A diagram was chosen: a panel that lies over it makes room for it. */
  diagramShown(): void {
    if (this.overlays() && !this.closed) this.setClosed(true, false);
  }

  get isClosed(): boolean {
    return this.closed;
  }

  /** On a narrow window the open panel lies over the diagram instead of taking its room. */
  private overlays(): boolean {
    return this.win.innerWidth < NARROW;
  }

  /** Remembered only when the user chose it on a wide window: a phone's closed start is not a choice. */
  private setClosed(closed: boolean, byUser: boolean): void {
    this.closed = closed;
    if (byUser && !this.overlays()) writeKey(this.store, CLOSED_KEY, closed ? "1" : "0");
    this.apply();
  }

  private drag(start: PointerEvent): void {
    if (this.closed) return;
    start.preventDefault();
    const from = start.clientX - this.width;
    this.edge.setPointerCapture(start.pointerId);
    this.edge.classList.add("dragging");
    const move = (e: PointerEvent) => {
      this.width = clampWidth(e.clientX - from, this.win.innerWidth);
      this.apply(false);
    };
    const end = () => {
      this.edge.removeEventListener("pointermove", move);
      this.edge.removeEventListener("pointerup", end);
      this.edge.removeEventListener("pointercancel", end);
      this.edge.classList.remove("dragging");
      writeKey(this.store, WIDTH_KEY, String(this.width));
      this.d.resized();
    };
    this.edge.addEventListener("pointermove", move);
    this.edge.addEventListener("pointerup", end);
    this.edge.addEventListener("pointercancel", end);
  }

  /** Sets the panels' places; the diagram is told at the end of a drag, not at every step. */
  private apply(tell = true): void {
    const v = this.d.view;
    const shown = clampWidth(this.width, this.win.innerWidth);
    v.style.setProperty("--treew", `${shown}px`);
    v.classList.toggle("treeclosed", this.closed);
    v.classList.toggle("treeover", this.overlays());
    this.relabel();
    if (tell) this.d.resized();
  }

  relabel(): void {
    const lang = this.d.lang();
    const label = (this.closed ? SHOW : HIDE)[lang];
    this.toggle.textContent = this.closed ? "›" : "‹";
    this.toggle.title = label;
    this.toggle.setAttribute("aria-label", label);
    this.toggle.setAttribute("aria-expanded", String(!this.closed));
    this.edge.title = RESIZE[lang];
  }
}
