// What the end-to-end tests read and call on the page's window: the
// functions the page offers and the handles it keeps there for tests.
// Only a type: page.evaluate sends its function's text into the page.
import type { Decoder, ModelStore } from "../../src/decode";
import type { CanvasView } from "../../src/diagram/view";
import type { PageContext, PageFunctions } from "../../src/shared/page";

export interface TestWindow extends PageFunctions {
  $page: PageContext;
  $model: { store: ModelStore; decoder: Decoder; diagrams: CanvasView };
  /** Events recorded by recordEvents (helpers/session.ts). */
  $events: unknown[][];
}
