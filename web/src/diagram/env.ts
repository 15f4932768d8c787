// What drawing needs besides the canvas.
import type { ModelStore } from "../decode";
import type { Lang } from "../decode";

export interface DrawEnv {
  readonly store: ModelStore;
  lang(): Lang;
  /** Asks for the shown diagram to be drawn again after ms milliseconds. */
  later(ms: number): void;
}
