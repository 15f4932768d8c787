// Key-ups of the document: Alt+L switches the language, every other key is
// offered to the widgets, newest first.
import type { PageBus } from "../shared/events";
import type { PageState } from "../shared/page";

export function installKeys(doc: Document, bus: PageBus, state: PageState): void {
  doc.addEventListener("keyup", (e) => {
    if (e.altKey && (e.keyCode === 76 || e.code === "KeyL")) {
      state.lang = state.lang === 0 ? 1 : 0;
      bus.post("setlang", state.lang);
      return;
    }
    bus.offer("keyup", e);
  });
}
