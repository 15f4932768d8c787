// Style sheets of the model tree, the dialogs and the search, each added
// once to the page beside the shell's own.

export function addSheet(doc: Document, id: string, css: string): void {
  if (doc.getElementById(id)) return;
  const s = doc.createElement("style");
  s.id = id;
  s.textContent = css;
  doc.head.append(s);
}
