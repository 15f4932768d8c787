// Key-ups of the document: Alt+L switches the language, every other key is
// offered to the widgets, newest first.
import type { PageBus } from "../shared/events";

export function installKeys(doc: Document, bus: PageBus, switchLanguage: () => void): void {
  doc.addEventListener("keyup", (e) => {
    if (e.altKey && (e.keyCode === 76 || e.code === "KeyL")) {
      switchLanguage();
      return;
    }
    bus.offer("keyup", e);
  });
}
