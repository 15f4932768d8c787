// The first script: the start screen, the login panel and the upload work
// with it alone; the second script is added last and loads in the background.
import { EventBus } from "../shared/bus";
import type { PageEvents } from "../shared/events";
import { addStyleSheet } from "../shared/css";
import { formOf, query, Server } from "../shared/http";
import type { LangIndex } from "../shared/lang";
import { MessageBox } from "../shared/msgbox";
import { entryNumber, MODEL_NOT_FOUND, parseAddress, writeEntry } from "../shared/address";
import { awaitModelScript, offerFunctions, offerHandle, offerValues, type PageContext, type PageState } from "../shared/page";
import { checkBrowser, MAC_FIREFOX } from "./browser";
import { deletionConfirmed, deletionQuestion } from "./deletion";
import { HistoryDialog, type HistoryRecord } from "./history";
import { installKeys } from "./keys";
import { CANNOT_OPEN, DELETE_CANCELLED, REMOVE, SLOW, VERSION_FAILED } from "./labels";
import { LanguageSwitch } from "./language";
import { LoginPanel } from "./login";
import { canOpen, ModelList, type ModelInfo } from "./modellist";
import { relabelStart, startElements, VERSION } from "./pagedom";
import { ProgressDialog } from "./progress";
import { Uploader } from "./upload";
import { UploadForm, type UpdateTarget } from "./uploadform";

const LEAVE = "The model file will be closed!";

function start(): void {
  const w = window;
  const doc = document;
  addStyleSheet(doc);
  const e = startElements(doc);

  const bus = new EventBus<PageEvents>();
  const state: PageState = { lang: 0, currentModel: 0, version: 0, versionTag: "", comparedWith: 0, loading: false, modelOpen: false, uploadTarget: 0, uploadName: "" };
  offerValues(VERSION, state);
  const alert = (text: string) => w.alert(text);
  const server = new Server(bus, alert);
  const lang = (): LangIndex => state.lang;
  const msgbox = new MessageBox(bus, e.root, lang);
  server.lang = lang;

  // Leaving the page asks first only while an upload runs: the list and an
  // open model (its address names it) are there again after a reload.
  const guard = (ev: BeforeUnloadEvent) => {
    ev.preventDefault();
    ev.returnValue = LEAVE;
    return LEAVE;
  };
  const guardLeaving = (on: boolean) => {
    if (on) w.addEventListener("beforeunload", guard);
    else w.removeEventListener("beforeunload", guard);
  };
  const reload = () => {
    guardLeaving(false);
    w.location.reload();
  };
  // The list's address has no fragment: going there loads the page again.
  const toList = () => {
    writeEntry(w, "", true);
    reload();
  };
  const ctx: PageContext = { bus, state, server, msgbox, startScreen: e.index, root: e.root, reload, toList };
  offerHandle("$page", ctx);

  // 1. The browser's facilities.
  const check = checkBrowser(w);
  if (!check.ok || check.firefox) e.warn.style.display = "";
  // 2. The language, and its switch, which stays on every screen.
  const language = new LanguageSwitch(w, bus, state);
  e.root.append(language.button);
  const relabel = () => {
    relabelStart(e, state.lang);
    if (check.firefox && check.mac) e.warn.textContent = MAC_FIREFOX[state.lang];
  };
  relabel();
  // 3. A link to a model: the model opens once the list of models has come.
  let linked = parseAddress(w.location.hash).model;
  // 4. Keys.
  installKeys(doc, bus, () => language.toggle());

  // 5. The start screen.
  // Another version of a model, or a comparison, is shown by loading the page again at its address.
  const goTo = (fragment: string) => {
    writeEntry(w, fragment, true);
    reload();
  };
  const openModel = (id: number, name: string) => {
    void server.getJson<{ verseq?: number; tag?: string }>(
      "/g?" + query({ fileid: id }),
      (r) => {
        const a = parseAddress(w.location.hash);
        if (a.model !== id) writeEntry(w, "#m=" + id, true);
        state.version = a.model === id ? (a.version ?? 0) : 0;
        state.comparedWith = a.model === id ? (a.compare ?? 0) : 0;
        // The name the model view shows, as the window's title does.
        state.uploadName = name;
        state.versionTag = typeof r.tag === "string" ? r.tag : "";
        bus.offer("showfile", id, Number(r.verseq ?? 0));
        doc.title = name + "---Vantorel";
      },
      () => alert(VERSION_FAILED[state.lang]),
    );
  };
  // The model the next chosen file updates, with its newest version for the form's offer.
  let updating: UpdateTarget | undefined;
  const willUploadFile = (id: number, name: string, version = "") => {
    state.uploadTarget = id;
    state.uploadName = name;
    updating = id ? { id, name, version } : undefined;
  };
  const deleteFile = (id: number) => bus.post("deletefile", id);
  const showHistory = (id: number) => bus.post("showhistory", id);
  offerFunctions({ openModel, willUploadFile, deleteFile, showHistory });
  const history = new HistoryDialog(bus, lang, goTo);
  const listFailed = () => msgbox.show(CANNOT_OPEN[state.lang]);
  const modelList = new ModelList({
    container: e.history,
    actions: { open: openModel, failed: listFailed, remove: deleteFile, update: willUploadFile, history: showHistory },
    lang,
    refresh: () => void server.getJson<ModelInfo[]>("/g", renderList, () => modelList.retry()),
    progressOf: (id, dealseq, done) =>
      void server.getJson<{ progress?: number }>("/g?" + query({ fileid: id, dealseq }), (r) => done(Number(r.progress ?? 0))),
    delay: (ms, fn) => void setTimeout(fn, ms),
    shown: () => !state.modelOpen,
  });
  bus.on("setlang", () => modelList.relabel());
  function renderList(list: ModelInfo[]): void {
    const models = Array.isArray(list) ? list : [];
    modelList.render(models);
    // The model a link names opens once the list tells its name. A link
    // opened anew gets the list's entry below its own, so that Back from
    // the model's first view shows the list; entries this page wrote (a
    // reload, Back or Forward from another page) stay as they are.
    if (linked === undefined || state.modelOpen) return;
    const m = models.find((x) => x.id === linked);
    linked = undefined;
    if (m && canOpen(m.state)) {
      if (entryNumber(w.history) === 0) {
        const link = w.location.hash;
        writeEntry(w, "", false);
        writeEntry(w, link, true);
      }
      openModel(m.id, m.name);
    } else {
      writeEntry(w, "", false);
      msgbox.show(MODEL_NOT_FOUND[state.lang]);
    }
  }
  const login = new LoginPanel(e, server, reload, lang);
  void server.getJson<ModelInfo[]>("/g", (list) => {
    login.listed();
    renderList(list);
  });
  bus.on("needlogin", (step: number) => {
    if (!state.modelOpen) login.needed(step);
  });
  bus.on("setlang", () => {
    relabel();
    if (e.sharediv.style.display !== "none") login.relabel();
  });
  const removeModel = (id: number) =>
    void server.postJson<ModelInfo[]>("/g", formOf([["fileid", String(id)], ["isdelete", "1"]]), renderList);
  bus.on("deletefile", (id: number) => {
    const n = Math.floor(Math.random() * 10000);
    const answer = w.prompt(deletionQuestion(n, state.lang), "");
    if (answer === null) return;
    if (!deletionConfirmed(answer, n)) {
      alert(DELETE_CANCELLED[state.lang]);
      return;
    }
    removeModel(id);
  });
  bus.on("showhistory", (id: number) => {
    history.show(e.root, true);
    const shown = state.modelOpen && state.currentModel === id ? state : undefined;
    void server.getJson<HistoryRecord[]>("/g?" + query({ dealseq: -1, fileid: id }), (list) =>
      history.fill(id, Array.isArray(list) ? list : [], shown),
    );
  });

  // Upload: the form checks the file and asks name and version; the
  // progress dialog follows the file and its conversion.
  const progress = new ProgressDialog(bus, e.root, lang);
  const refreshList = () => void server.getJson<ModelInfo[]>("/g", renderList);
  new Uploader({
    bus,
    server,
    progress,
    message: (text) => msgbox.show(text),
    target: {
      fileId: () => state.uploadTarget,
      modelName: () => state.uploadName,
      setModelName: (name) => (state.uploadName = name),
    },
    hooks: {
      running: (on) => {
        guardLeaving(on);
        if (!on) refreshList();
      },
      failedNew: (message, id) =>
        msgbox.show(message, undefined, true, { label: REMOVE[state.lang], action: () => removeModel(id) }),
      progress: (id, p) => modelList.setProgress(id, p),
    },
    openModel,
    lang,
    delay: (ms, fn) => void setTimeout(fn, ms),
  });
  const form = new UploadForm({
    bus,
    parent: e.root,
    lang,
    send: (data) => {
      state.uploadTarget = Number(data.get("fileid"));
      bus.post("upfile", data, () => e.form.reset());
    },
    nameTaken: (name) => modelList.models.some((m) => m.name === name),
  });
  const openForm = (file?: File) => {
    if (form.shown && file) void form.setFile(file);
    else form.open(updating, file);
  };
  e.file.addEventListener("change", () => {
    const file = e.file.files?.[0];
    // The input is emptied at once, so that the same file chosen again is seen again.
    e.form.reset();
    if (file) openForm(file);
  });
  e.open.addEventListener("click", () => willUploadFile(0, ""));
  const listShown = () => !state.modelOpen && e.index.style.display !== "none" && e.updiv.style.display !== "none";
  installDrop(doc, e.index, listShown, (file) => {
    if (!form.shown) willUploadFile(0, "");
    openForm(file);
  });

  // Opening a model waits for the second script: until it has subscribed,
  // this older subscriber tells the user and offers the event again.
  bus.on("showfile", (id: number, verseq: number) => {
    msgbox.show(SLOW[state.lang], undefined, false);
    setTimeout(() => bus.offer("showfile", id, verseq), 500);
    return true;
  });

  // 6. The leave guard is set by the upload while it runs (above).
  // 7. Back and Forward: within the open model its view follows the
  // address; the list, or another model, loads the page again.
  w.addEventListener("popstate", () => {
    const a = parseAddress(w.location.hash);
    if (state.modelOpen) {
      const same = a.model === state.currentModel && (a.version ?? 0) === state.version && (a.compare ?? 0) === state.comparedWith;
      if (same) bus.send("showaddress", a);
      else reload();
    } else if (a.model !== undefined) {
      linked = a.model;
      void server.getJson<ModelInfo[]>("/g", renderList);
    }
  });
  // 8. Resizes.
  w.addEventListener("resize", () => bus.post("resized"));
  // 9. The second script, which asks for the context when it has loaded.
  awaitModelScript(ctx);
  const s = doc.createElement("script");
  s.src = "dm.js";
  s.async = true;
  s.defer = true;
  doc.body.append(s);
}

/**
 * A file dropped anywhere on the start screen, while it shows the list,
 * opens the upload form; while a file is dragged over it the screen says
 * so. Elsewhere (the login panel, an open model) a dropped file is only
 * kept from replacing the page.
 */
function installDrop(doc: Document, screen: HTMLElement, accepts: () => boolean, dropped: (file: File) => void): void {
  const carriesFiles = (ev: DragEvent) => !!ev.dataTransfer && [...ev.dataTransfer.types].includes("Files");
  let depth = 0;
  const mark = (on: boolean) => screen.classList.toggle("dropping", on);
  doc.addEventListener("dragenter", (ev) => {
    if (!carriesFiles(ev) || !accepts()) return;
    depth++;
    mark(true);
  });
  doc.addEventListener("dragleave", () => {
    depth = Math.max(0, depth - 1);
    if (depth === 0) mark(false);
  });
  doc.addEventListener("dragover", (ev) => {
    if (!carriesFiles(ev)) return;
    ev.preventDefault();
    if (ev.dataTransfer) ev.dataTransfer.dropEffect = accepts() ? "copy" : "none";
  });
  doc.addEventListener("drop", (ev) => {
    depth = 0;
    mark(false);
    if (!carriesFiles(ev)) return;
    ev.preventDefault();
    const file = ev.dataTransfer?.files[0];
    if (file && accepts()) dropped(file);
  });
}

start();
