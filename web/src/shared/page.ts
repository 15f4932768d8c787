// What the two scripts of the page share: the first script makes the
// context and hands it to the second when that one has loaded (see
// awaitModelScript). The window carries only what the page offers outside
// its scripts: the functions the page's mark-up calls, a few named values,
// and handles for tests and benchmarks; the scripts never read it back.
import type { PageBus } from "./events";
import type { Server } from "./http";
import type { LangIndex } from "./lang";
import type { MessageBox } from "./msgbox";

export interface PageState {
  /** 0 English, 1 Chinese. */
  lang: LangIndex;
  /** The model whose paragraphs were fetched last. */
  currentModel: number;
  /** From the request for paragraph 0 until the last paragraph has arrived. */
  loading: boolean;
  /** The upload of the open model that is shown, by its number in the history; 0 for the newest. */
  version: number;
  /**
   * The newest version's tag from the server's answer to the version
   * request ("" when it gives none). Its paragraphs' addresses carry it: a
   * browser keeps them for good, and model numbers can be given again.
   */
  versionTag: string;
  /** The older upload the shown one is compared with; 0 when none. */
  comparedWith: number;
  /** A model has been opened in this page. */
  modelOpen: boolean;
  /** 0 for a new model, else the model that the next upload updates. */
  uploadTarget: number;
  /** The name sent with the next upload, and the title of an opened model. */
  uploadName: string;
}

export interface PageContext {
  bus: PageBus;
  state: PageState;
  server: Server;
  msgbox: MessageBox;
  /** The start screen, hidden for good once a model is opened. */
  startScreen: HTMLElement;
  /** The element widgets of the whole window are shown in. */
  root: HTMLElement;
  /** Leaves the page without the leave guard's question. */
  reload(): void;
  /** Leaves the model for the list of models, in a new entry of the browser's history. */
  toList(): void;
}

/** Where the page's pictures are. */
export const IMAGE_DIR = "/static/img/";

/** The functions the page's mark-up calls, by their names on the window. */
export interface PageFunctions {
  openModel(id: number, name: string): void;
  willUploadFile(id: number, name: string): void;
  deleteFile(id: number): void;
  showHistory(id: number): void;
  showDiagram(id: number): void;
  showlist(kind: number, packageId: number): void;
  goto(diagramId: number, symbolId: number): void;
}

/**
 * The page's named values on the window: the client's version, the picture
 * folder, and the upload target and name as views of the page state.
 */
export function offerValues(version: string, state: PageState): void {
  Object.assign(window, { $ver: version, dir: IMAGE_DIR });
  Object.defineProperties(window, {
    open_fileid: { get: () => state.uploadTarget, set: (v: number) => void (state.uploadTarget = v), configurable: true },
    model_name: { get: () => state.uploadName, set: (v: string) => void (state.uploadName = v), configurable: true },
  });
}

/** Puts functions on the window under their own names. */
export function offerFunctions(functions: Partial<PageFunctions>): void {
  Object.assign(window, functions);
}

/** Puts a handle on the window for tests and benchmarks; the client never reads it. */
export function offerHandle(name: "$page" | "$model", value: unknown): void {
  Object.assign(window, { [name]: value });
}

/** The event by which the second script asks the first for the page's context. */
const MODEL_SCRIPT = "vantorel-model-script";

/** The first script: hands the context to the second script once, when it asks. */
export function awaitModelScript(ctx: PageContext): void {
  document.addEventListener(MODEL_SCRIPT, (e) => (e as CustomEvent<(ctx: PageContext) => void>).detail(ctx), { once: true });
}

/**
 * The second script: start runs with the page's context. Only the first
 * copy of the script to load gets it, so a page that names the script
 * twice still gets one model view.
 */
export function withPage(start: (ctx: PageContext) => void): void {
  document.dispatchEvent(new CustomEvent(MODEL_SCRIPT, { detail: start }));
}
