// A table whose rows are made on first need and reused at every filling;
// the rows a filling does not use are removed at its end.

/** Model texts of the store are page mark-up, already escaped when decoded. */
export function setMarkup(cell: HTMLElement, markup: string): void {
  cell.innerHTML = markup;
}

/** Labels and everything else that is plain text. */
export function setText(cell: HTMLElement, text: string): void {
  cell.textContent = text;
}

export class Grid {
  readonly table: HTMLTableElement;
  private used = 0;

  constructor(className = "dtab") {
    this.table = document.createElement("table");
    this.table.className = className;
  }

  /** Starts a filling. */
  begin(): this {
    this.used = 0;
    return this;
  }

  /** The next row with exactly n clean cells. */
  row(n: number, className = ""): HTMLTableCellElement[] {
    const rows = this.table.rows;
    const tr = rows[this.used] ?? this.table.insertRow();
    this.used++;
    tr.className = className;
    while (tr.cells.length > n) tr.deleteCell(-1);
    while (tr.cells.length < n) tr.insertCell();
    const cells = Array.from(tr.cells);
    for (const c of cells) {
      c.colSpan = 1;
      c.className = "";
      c.removeAttribute("style");
      c.onclick = null;
      c.replaceChildren();
    }
    return cells;
  }

  /** Ends a filling: the surplus rows go. */
  end(): void {
    while (this.table.rows.length > this.used) this.table.deleteRow(-1);
  }

  /** Label and value pairs in one row; values are mark-up. The last value may span extra cells. */
  pairs(pairs: [label: string, value: string][], lastSpan = 1): HTMLTableCellElement[] {
    const cells = this.row(pairs.length * 2);
    pairs.forEach(([label, value], i) => {
      const l = cells[2 * i];
      l.className = "lbl";
      setText(l, label);
      setMarkup(cells[2 * i + 1], value);
    });
    cells[cells.length - 1].colSpan = lastSpan;
    return cells;
  }

  /** A header row of labels, with widths where given (0 or less: free). */
  header(labels: readonly string[], className = "trhead", widths?: readonly number[]): HTMLTableCellElement[] {
    const cells = this.row(labels.length, className);
    labels.forEach((l, i) => {
      setText(cells[i], l);
      const w = widths?.[i] ?? 0;
      if (w > 0) cells[i].style.width = w + "px";
    });
    return cells;
  }

  /** A row of mark-up values. */
  values(values: readonly string[], className = ""): HTMLTableCellElement[] {
    const cells = this.row(values.length, className);
    values.forEach((v, i) => setMarkup(cells[i], v));
    return cells;
  }
}
