// The start screen's elements. A page that already carries them keeps its
// own; a bare page gets them built here.
import { byId, el } from "../shared/dom";
import type { LangIndex } from "../shared/lang";
import { FEEDBACK, FEEDBACK_DEFAULT, LOGOUT, LOGOUT_TIP, START_TEXTS } from "./labels";

export const VERSION = "0.8.4";
declare const __BUILD_DATE__: string;
const BUILD_DATE = typeof __BUILD_DATE__ === "string" ? __BUILD_DATE__ : "";

export interface StartElements {
  root: HTMLElement;
  index: HTMLElement;
  updiv: HTMLElement;
  open: HTMLLabelElement;
  form: HTMLFormElement;
  file: HTMLInputElement;
  history: HTMLElement;
  sharediv: HTMLElement;
  infotitle: HTMLElement;
  passtitle: HTMLElement;
  passwd: HTMLInputElement;
  /** The setup code's row, shown only while the first password is set. */
  coderow: HTMLElement;
  codetitle: HTMLElement;
  code: HTMLInputElement;
  codehint: HTMLElement;
  go: HTMLButtonElement;
  /** What is wrong with the field above, or empty. */
  passmsg: HTMLElement;
  codemsg: HTMLElement;
  warn: HTMLElement;
  feedback: HTMLElement;
  logout: HTMLButtonElement;
}

/** The feedback address is a setting of the installation: a meta element of the page. */
function feedbackAddress(): string | undefined {
  const m = document.querySelector('meta[name="vantorel-feedback"]');
  return m?.getAttribute("content") || undefined;
}

/** An element whose text is the start screen's label `key`. */
const labelled = <K extends keyof HTMLElementTagNameMap>(tag: K, key: string, props: { [k: string]: string } = {}) =>
  el(tag, { ...props, "data-label": key });

function build(body: HTMLElement): void {
  const root = byId("root") ?? body.appendChild(el("div", { id: "root" }));
  const footer = el(
    "div",
    { id: "footer" },
    el("div", {}, "Vantorel ", "v", el("span", { id: "version", text: VERSION }), " ", BUILD_DATE),
    labelled("div", "support", { className: "red" }),
    labelled("div", "generated"),
    labelled("div", "altl", { className: "green" }),
    el("div", { id: "feedback" }),
  );
  root.append(
    el(
      "div",
      { id: "index" },
      el("div", { id: "account" }, el("button", { id: "logout", type: "button", style: "display:none" })),
      el(
        "div",
        { id: "updiv" },
        labelled("div", "click"),
        labelled("label", "open", { id: "open", for: "dmfile" }),
        labelled("div", "toview"),
        el("form", { id: "form" }, el("input", { id: "dmfile", type: "file", name: "file", accept: "application/*.ldm" })),
        el("div", { id: "history" }),
      ),
      el(
        "div",
        { id: "sharediv", style: "display:none" },
        el("div", { id: "infotitle" }),
        el(
          "div",
          { id: "coderow", style: "display:none" },
          el("div", {}, el("span", { id: "codetitle" }), el("input", { id: "setupcode", type: "text", autocomplete: "off", spellcheck: "false", "aria-describedby": "codemsg" })),
          el("div", { id: "codemsg", className: "fieldmsg", role: "alert" }),
          el("div", { id: "codehint" }),
        ),
        el("div", {}, el("span", { id: "passtitle" }), el("input", { id: "passwd", type: "password", "aria-describedby": "passmsg" }), el("button", { id: "go", type: "button" })),
        el("div", { id: "passmsg", className: "fieldmsg", role: "alert" }),
      ),
      labelled("div", "warn", { id: "warn", style: "display:none" }),
      footer,
    ),
  );
}

/** Shows the start screen's labels in the language; the login panel and the list relabel themselves. */
export function relabelStart(e: StartElements, lang: LangIndex): void {
  for (const node of e.index.querySelectorAll<HTMLElement>("[data-label]")) {
    const texts = START_TEXTS[node.dataset.label ?? ""];
    if (texts) node.textContent = texts[lang];
  }
  e.feedback.textContent = FEEDBACK[lang] + (feedbackAddress() ?? FEEDBACK_DEFAULT[lang]);
  e.logout.textContent = LOGOUT[lang];
  e.logout.title = LOGOUT_TIP[lang];
}

export function startElements(doc: Document): StartElements {
  if (!byId("index")) build(doc.body);
  const need = <T extends HTMLElement>(id: string) => {
    const e = byId<T>(id);
    if (!e) throw new Error(`the page lacks #${id}`);
    return e;
  };
  return {
    root: need("root"),
    index: need("index"),
    updiv: need("updiv"),
    open: need<HTMLLabelElement>("open"),
    form: need<HTMLFormElement>("form"),
    file: need<HTMLInputElement>("dmfile"),
    history: need("history"),
    sharediv: need("sharediv"),
    infotitle: need("infotitle"),
    passtitle: need("passtitle"),
    passwd: need<HTMLInputElement>("passwd"),
    coderow: need("coderow"),
    codetitle: need("codetitle"),
    code: need<HTMLInputElement>("setupcode"),
    codehint: need("codehint"),
    go: need<HTMLButtonElement>("go"),
    passmsg: need("passmsg"),
    codemsg: need("codemsg"),
    warn: need("warn"),
    feedback: need("feedback"),
    logout: need<HTMLButtonElement>("logout"),
  };
}
