// Keys of the diagram view: zoom, fit, 100 %, scrolling by the arrows,
// the help, and Esc to clear the selection. Taken on key-down, so a held
// key repeats, and only while no dialog, message or input has the keys.
import type { Toolbar } from "./toolbar";
import type { CanvasView } from "./view";

export type KeyAction = "in" | "out" | "full" | "fit" | "fitSelection" | "help" | "left" | "right" | "up" | "down";

/** Pixels an arrow key scrolls by. */
export const ARROW_STEP = 40;

/** What a key does, by the character it types and the key it is; none with Ctrl, Alt or ⌘, which belong to the browser. */
export function keyAction(e: { key: string; code: string; shiftKey: boolean; ctrlKey: boolean; altKey: boolean; metaKey: boolean }): KeyAction | undefined {
  if (e.ctrlKey || e.altKey || e.metaKey) return undefined;
  if (e.code === "Digit0" || e.code === "Numpad0" || e.key === "0" || e.key === ")") return e.shiftKey ? "fitSelection" : "fit";
  switch (e.key) {
    case "+":
    case "=":
      return "in";
    case "-":
    case "_":
      return "out";
    case "1":
      return "full";
    case "?":
      return "help";
    case "ArrowLeft":
      return "left";
    case "ArrowRight":
      return "right";
    case "ArrowUp":
      return "up";
    case "ArrowDown":
      return "down";
  }
  return undefined;
}

/** Whether the keys go to something else than the diagram: an input, a dialog, the message box, or no diagram shown. */
function keysElsewhere(view: CanvasView, target: EventTarget | null): boolean {
  const t = target as HTMLElement | null;
  if (t && (t.isContentEditable || /^(INPUT|TEXTAREA|SELECT)$/.test(t.tagName))) return true;
  if (!view.shown || !view.root.isConnected || view.root.offsetParent === null) return true;
  return document.querySelector(".dialog, .wscreen, #msgbox") !== null;
}

export function runKey(view: CanvasView, a: KeyAction, help: Toolbar): void {
  switch (a) {
    case "in":
      return view.zoomStep(1);
    case "out":
      return view.zoomStep(-1);
    case "full":
      return view.zoomTo(1);
    case "fit":
      return view.fit();
    case "fitSelection":
      return view.fitSelection();
    case "help":
      return help.toggleHelp();
    case "left":
      return view.scrollBy(-ARROW_STEP, 0);
    case "right":
      return view.scrollBy(ARROW_STEP, 0);
    case "up":
      return view.scrollBy(0, -ARROW_STEP);
    case "down":
      return view.scrollBy(0, ARROW_STEP);
  }
}

export function installKeys(view: CanvasView, help: Toolbar): void {
  document.addEventListener("keydown", (e) => {
    if (keysElsewhere(view, e.target)) return;
    if (e.key === "Escape" && help.helpShown) {
      help.toggleHelp();
      return;
    }
    // Esc lets go of the selection, and of the relations it shows.
    if (e.key === "Escape" && view.shown?.selection.length) {
      view.clearSelection();
      view.env.bus.send("viewchange");
      return;
    }
    if (e.code === "Space" && !e.ctrlKey && !e.altKey && !e.metaKey) {
      // Held, a drag anywhere moves the view.
      view.spaceHeld = true;
      e.preventDefault();
      return;
    }
    const a = keyAction(e);
    if (!a) return;
    e.preventDefault();
    runKey(view, a, help);
  });
  document.addEventListener("keyup", (e) => {
    if (e.code !== "Space" || !view.spaceHeld) return;
    view.spaceHeld = false;
    e.preventDefault();
  });
  window.addEventListener("blur", () => (view.spaceHeld = false));
}
