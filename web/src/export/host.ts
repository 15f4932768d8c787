// What the model view hands the export bundle, and how the two scripts
// meet: the export script, loaded on first use, announces itself by a
// document event and gets the host. The export bundle imports only types
// and pure helpers from the model view's code, so no module state (kept
// pictures, prepared fonts, diagram contents) exists twice.
import type { ModelStore } from "../decode";
import type { DrawingContext } from "../diagram/context";
import type { RenderOptions } from "../diagram/render";
import type { DiagramContent } from "../diagram/types";
import type { CanvasView } from "../diagram/view";
import type { PageContext } from "../shared/page";

/** A rectangle in diagram units. */
export interface Area {
  x: number;
  y: number;
  w: number;
  h: number;
}

export interface ExportHost {
  page: PageContext;
  store: ModelStore;
  view: CanvasView;
  /** Draws a diagram's symbols: area's corner at (0, 0), scale device pixels per diagram unit. */
  render(ctx: DrawingContext, c: DiagramContent, area: Area, scale: number, opts?: RenderOptions): void;
}

export type DictionaryFormat = "html" | "md" | "csv";

export type ExportAction =
  | { kind: "png" }
  | { kind: "svg" }
  | { kind: "print" }
  /** The data dictionary of the model, or of one package and the packages below it. */
  | { kind: "dictionary"; format: DictionaryFormat; packageId?: number };

export interface ExportApi {
  run(a: ExportAction): void | Promise<void>;
}

/** The event by which the export script hands its start to the model view. */
export const EXPORT_SCRIPT = "vantorel-export-script";

/** In the export script: offers its start to the host. */
export function announceExport(start: (host: ExportHost) => ExportApi): void {
  document.dispatchEvent(new CustomEvent(EXPORT_SCRIPT, { detail: start }));
}
