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
import { CONVERSION_FAILED, DELETE_CANCELLED, SLOW, VERSION_FAILED } from "./labels";
import { LanguageSwitch } from "./language";
import { LoginPanel } from "./login";
import { canOpen, renderModelList, type ModelInfo } from "./modellist";
import { relabelStart, startElements, VERSION } from "./pagedom";
import { ProgressDialog } from "./progress";
import { Uploader, WRONG_TYPE, extensionOk } from "./upload";

const LEAVE = "The model file will be closed!";

function start(): void {
  const w = window;
  const doc = document;
  addStyleSheet(doc);
  const e = startElements(doc);

  const bus = new EventBus<PageEvents>();
  const state: PageState = { lang: 0, currentModel: 0, version: 0, comparedWith: 0, loading: false, modelOpen: false, uploadTarget: 0, uploadName: "" };
  offerValues(VERSION, state);
  const alert = (text: string) => w.alert(text);
  const server = new Server(bus, alert);
  const lang = (): LangIndex => state.lang;
  const msgbox = new MessageBox(bus, e.root, lang);
  server.lang = lang;

  // Leaving the page asks first; closing a model and registering leave without asking.
  const guard = (ev: BeforeUnloadEvent) => {
    ev.preventDefault();
    ev.returnValue = LEAVE;
    return LEAVE;
  };
  const reload = () => {
    w.removeEventListener("beforeunload", guard);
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
    void server.getJson<{ verseq?: number }>(
      "/g?" + query({ fileid: id }),
      (r) => {
        const a = parseAddress(w.location.hash);
        if (a.model !== id) writeEntry(w, "#m=" + id, true);
        state.version = a.model === id ? (a.version ?? 0) : 0;
        state.comparedWith = a.model === id ? (a.compare ?? 0) : 0;
        bus.offer("showfile", id, Number(r.verseq ?? 0));
        doc.title = name + "---Vantorel";
      },
      () => alert(VERSION_FAILED[state.lang]),
    );
  };
  const willUploadFile = (id: number, name: string) => {
    state.uploadTarget = id;
    state.uploadName = name;
  };
  const deleteFile = (id: number) => bus.post("deletefile", id);
  const showHistory = (id: number) => bus.post("showhistory", id);
  offerFunctions({ openModel, willUploadFile, deleteFile, showHistory });
  const history = new HistoryDialog(bus, lang, goTo);
  const renderList = (list: ModelInfo[]) => {
    const models = Array.isArray(list) ? list : [];
    renderModelList(e.history, models, {
      open: openModel,
      failed: () => alert(CONVERSION_FAILED[state.lang]),
      remove: deleteFile,
      update: willUploadFile,
      history: showHistory,
    });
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
  };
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
  bus.on("deletefile", (id: number) => {
    const n = Math.floor(Math.random() * 10000);
    const answer = w.prompt(deletionQuestion(n, state.lang), "");
    if (answer === null) return;
    if (!deletionConfirmed(answer, n)) {
      alert(DELETE_CANCELLED[state.lang]);
      return;
    }
    void server.postJson<ModelInfo[]>("/g", formOf([["fileid", String(id)], ["isdelete", "1"]]), renderList);
  });
  bus.on("showhistory", (id: number) => {
    history.show(e.root, true);
    const shown = state.modelOpen && state.currentModel === id ? state : undefined;
    void server.getJson<HistoryRecord[]>("/g?" + query({ dealseq: -1, fileid: id }), (list) =>
      history.fill(id, Array.isArray(list) ? list : [], shown),
    );
  });

  // Upload.
  const progress = new ProgressDialog(bus, e.root);
  new Uploader({
    bus,
    server,
    progress,
    message: (text) => msgbox.show(text),
    prompt: (q, preset) => w.prompt(q, preset),
    target: {
      fileId: () => state.uploadTarget,
      modelName: () => state.uploadName,
      setModelName: (name) => (state.uploadName = name),
    },
    openModel,
    lang,
    delay: (ms, fn) => void setTimeout(fn, ms),
  });
  e.file.addEventListener("change", () => {
    const file = e.file.files?.[0];
    if (!file) return;
    if (!extensionOk(file.name)) {
      msgbox.show(WRONG_TYPE);
      e.form.reset();
      return;
    }
    bus.post("upfile", formOf([["file", file]]), () => e.form.reset());
  });
  e.open.addEventListener("click", () => willUploadFile(0, ""));

  // Opening a model waits for the second script: until it has subscribed,
  // this older subscriber tells the user and offers the event again.
  bus.on("showfile", (id: number, verseq: number) => {
    msgbox.show(SLOW[state.lang], undefined, false);
    setTimeout(() => bus.offer("showfile", id, verseq), 500);
    return true;
  });

  // 6. The leave guard.
  w.addEventListener("beforeunload", guard);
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

start();
