// The events of the page's bus, each with the arguments it carries.
import type { FreeShapeLike } from "../dialogs/freetext";
import type { Listed } from "../dialogs/members";
import type { Address } from "./address";
import type { EventBus } from "./bus";
import type { LangIndex } from "./lang";

export interface PageEvents {
  // The start screen: keys, language, login, models, upload and conversion.
  keyup: [e: KeyboardEvent];
  setlang: [lang: LangIndex];
  resized: [];
  /** 0: the password step, 1: the registration step. */
  needlogin: [step: number];
  deletefile: [modelId: number];
  showhistory: [modelId: number];
  /** Offered: the newest subscriber that claims it opens the model. */
  showfile: [modelId: number, version: number];
  upfile: [form: FormData, reset: () => void];
  /** Upload percentage; at 100 the model and progress record the server made. */
  uping: [percent: number, modelId?: number, dealSeq?: number];
  watchtrans: [modelId: number, dealSeq: number, delayMs: number];
  transing: [percent: number];
  transingerr: [message: string];

  // The paragraph chain and the decoder.
  load: [modelId: number, version: number];
  bload: [];
  eload: [modelId: number];
  /** The styles have arrived. */
  testf: [];
  /** The packages have arrived: the model tree is built again. */
  stree: [];

  // The diagram view and the model tree.
  sdgm: [diagramId: number, symbolId?: number];
  sdgmt: [diagramId: number, symbolId?: number];

  // Detail dialogs, by object id; the free text dialog by the shape itself.
  showent: [id: number];
  showtable: [id: number];
  showview: [id: number];
  showproc: [id: number];
  showpckg: [id: number];
  /** The export menu of one package, opened at the tree's button. */
  exportpkg: [packageId: number, anchor?: HTMLElement];
  showrela: [id: number];
  showref: [id: number];
  showvref: [id: number];
  showseq: [id: number];
  showinh: [id: number];
  showinhlink: [id: number];
  showtrace: [id: number];
  /** Domains and users by their own ids, which are numbered apart from the objects. */
  showdomain: [id: number];
  showuser: [id: number];
  /** The detail dialog of the object itself: lists name objects that share an id (see ModelStore.unnumbered). */
  showobj: [obj: Listed];
  /** The model's own properties: the root package and the counts of all packages. */
  showmodel: [];
  showfpr: [shape: FreeShapeLike];
  /** Closes the dialogs that a jump to a symbol leaves behind. */
  gotohide: [];

  // The page's address (address.ts).
  /** A diagram has all its symbols. */
  dgmloaded: [diagramId: number];
  /** Sent at once when the user showed another diagram or changed the selection. */
  viewchange: [];
  /** Sent at once when a detail dialog of an object was shown or hidden. */
  detailchange: [];
  /** Sent at once when the browser's Back or Forward reached an entry of the open model. */
  showaddress: [address: Address];
}

export type PageBus = EventBus<PageEvents>;

/** The events that open the detail dialog of an object by its id. */
export type DetailEvent =
  | "showent"
  | "showtable"
  | "showview"
  | "showproc"
  | "showpckg"
  | "showrela"
  | "showref"
  | "showvref"
  | "showseq"
  | "showinh"
  | "showinhlink"
  | "showtrace"
  | "showdomain"
  | "showuser";
