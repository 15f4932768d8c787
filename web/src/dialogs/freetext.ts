// The free text dialog: the text of a free region shape with its line breaks.
import { escapeHtml } from "../shared/escape";
import type { ViewContext } from "./context";
import { DetailDialog } from "./detail";
import { FREE_TEXT } from "./labels";

/**
 * What the diagram reader keeps of a free region shape: `html` is page
 * mark-up with line breaks; without it `text` is taken as plain text.
 */
export interface FreeShapeLike {
  html?: string;
  text?: string;
}

/** The shape's text as mark-up with line breaks. */
export function freeTextMarkup(shape: FreeShapeLike): string {
  if (typeof shape.html === "string") return shape.html;
  return escapeHtml(typeof shape.text === "string" ? shape.text : "").replace(/\r?\n/g, "<br>");
}

export class FreeTextDialog extends DetailDialog<FreeShapeLike> {
  private readonly cell: HTMLDivElement;

  constructor(ctx: ViewContext) {
    super(ctx);
    this.cell = document.createElement("div");
    this.cell.className = "freetext";
    this.grid().row(1)[0].append(this.cell);
  }

  protected fill(shape: FreeShapeLike): void {
    this.setPlainTitle(FREE_TEXT[this.lang][0]);
    this.cell.innerHTML = freeTextMarkup(shape);
  }
}
