// What the two scripts of the page share: the first script makes it, the
// second finds it on the window object.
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
  /** A model has been opened in this page. */
  modelOpen: boolean;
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
}

declare global {
  interface Window {
    $ver: string;
    dir: string;
    open_fileid: number;
    model_name: string;
    $page?: PageContext;
    openModel(id: number, name: string): void;
    willUploadFile(id: number, name: string): void;
    deleteFile(id: number): void;
    showHistory(id: number): void;
    showDiagram?(id: number): void;
    showlist?(...args: unknown[]): void;
    goto?(...args: unknown[]): void;
  }
}

export function page(): PageContext {
  const p = window.$page;
  if (!p) throw new Error("the first script of the page has not run");
  return p;
}
