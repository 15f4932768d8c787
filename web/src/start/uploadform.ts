// The upload form: the file (chosen, or dropped onto the page), the model's
// name and its version, offered from the file itself. The file is checked
// here, before anything is sent.
import { el } from "../shared/dom";
import type { PageBus } from "../shared/events";
import type { Labels, LangIndex } from "../shared/lang";
import { Dialog } from "../shared/widget";
import { fileProblem, headText, modelHead, prefill, PREFILL_BYTES } from "./filecheck";

const TITLE_NEW: Labels = ["Upload a new model", "上传新模型"];
const TITLE_UPDATE: Labels = ["Upload a new version of ", "上传新版本："];
const FILE: Labels = ["File", "文件"];
const NO_FILE_YET: Labels = ["No file chosen", "未选择文件"];
const CHOOSE: Labels = ["Choose a file…", "选择文件…"];
const DROP_HINT: Labels = ["or drop a .ldm or .pdm file onto the page", "或将 .ldm、.pdm 文件拖放到页面上"];
const NAME: Labels = ["Model name", "模型名称"];
const VERSION: Labels = ["Version", "版本"];
const UPLOAD: Labels = ["Upload", "上传"];
const CANCEL: Labels = ["Cancel", "取消"];
const NO_FILE: Labels = ["Choose a model file.", "请选择模型文件。"];
const NEED_NAME: Labels = ["Enter the model's name.", "请输入模型的名称"];
const NEED_VERSION: Labels = ["Enter the version.", "请输入当前的版本号"];
const NAME_TAKEN: Labels = [
  "A model of this name exists already: choose another name, or upload a new version with Update in its row.",
  "模型名称已经存在：请换一个名称，或在该模型的行中用“更新”上传新版本。",
];
const READING: Labels = ["Reading the file…", "正在读取文件…"];
const UNREADABLE: Labels = ["The file could not be read.", "无法读取该文件。"];

/** The model an upload updates: its id, name and newest version. */
export interface UpdateTarget {
  id: number;
  name: string;
  version: string;
}

export interface UploadFormDeps {
  bus: PageBus;
  parent: HTMLElement;
  lang(): LangIndex;
  /** Sends the upload: the form's fields are file, fileid, modelname, version, in this order. */
  send(form: FormData): void;
  /** A listed model has this name: a new model may not take it. */
  nameTaken(name: string): boolean;
}

export class UploadForm extends Dialog {
  private target?: UpdateTarget;
  private file?: File;
  private problem?: Labels;
  /** Counts the files given, so that a slow read of an earlier one is dropped. */
  private reads = 0;
  private reading = false;
  private nameEdited = false;
  private versionEdited = false;
  private readonly fileName: HTMLSpanElement;
  private readonly message: HTMLDivElement;
  private readonly name: HTMLInputElement;
  private readonly version: HTMLInputElement;
  private readonly texts: [HTMLElement, Labels][];

  constructor(private readonly d: UploadFormDeps) {
    super(d.bus, { title: TITLE_NEW, escButton: true, lang: d.lang });
    this.box.classList.add("uploadform");
    const text = (tag: "span" | "div" | "label" | "button", labels: Labels, props: { [k: string]: string | ((e: Event) => void) } = {}) => {
      const e = el(tag, props);
      this.texts.push([e, labels]);
      return e;
    };
    this.texts = [];
    this.fileName = el("span", { className: "upfilename" });
    this.name = el("input", { id: "upname", type: "text", autocomplete: "off", oninput: () => this.edited("name") });
    this.version = el("input", { id: "upversion", type: "text", autocomplete: "off", oninput: () => this.edited("version") });
    this.message = el("div", { className: "upmessage", role: "alert" });
    const submitOnEnter = (e: Event) => {
      if ((e as KeyboardEvent).key === "Enter") this.submit();
    };
    this.name.addEventListener("keydown", submitOnEnter);
    this.version.addEventListener("keydown", submitOnEnter);
    this.body.append(
      el(
        "div",
        { className: "upfield" },
        text("span", FILE, { className: "upcaption" }),
        this.fileName,
        text("label", CHOOSE, { for: "dmfile", className: "upchoose" }),
        text("div", DROP_HINT, { className: "uphint" }),
      ),
      el("label", { className: "upfield" }, text("span", NAME, { className: "upcaption" }), this.name),
      el("label", { className: "upfield" }, text("span", VERSION, { className: "upcaption" }), this.version),
      this.message,
      el(
        "div",
        { className: "upbuttons" },
        text("button", UPLOAD, { type: "button", className: "upsend", onclick: () => this.submit() }),
        text("button", CANCEL, { type: "button", className: "upcancel", onclick: () => this.hide() }),
      ),
    );
    this.relabel();
  }

  /** Opens the form for a new model (no target) or a new version of the target, with the file if one was given. */
  open(target: UpdateTarget | undefined, file?: File): void {
    this.target = target;
    this.file = undefined;
    this.problem = undefined;
    this.nameEdited = this.versionEdited = false;
    this.name.value = target?.name ?? "";
    this.name.readOnly = !!target;
    this.version.value = "";
    this.relabel();
    if (!this.shown) this.show(this.d.parent, true);
    if (file) void this.setFile(file);
  }

  /** Checks the file's name and first bytes, and offers its name and version. */
  async setFile(file: File): Promise<void> {
    const read = ++this.reads;
    this.file = file;
    this.problem = READING;
    this.reading = true;
    this.relabel();
    let bytes: Uint8Array;
    try {
      bytes = new Uint8Array(await file.slice(0, PREFILL_BYTES).arrayBuffer());
    } catch {
      bytes = new Uint8Array(0);
      if (read === this.reads) this.problem = UNREADABLE;
    }
    if (read !== this.reads) return;
    this.reading = false;
    const head = headText(bytes);
    this.problem = this.problem === UNREADABLE ? UNREADABLE : fileProblem(file.name, file.size, head);
    if (!this.problem) {
      const offer = prefill(file.name, modelHead(head), this.target);
      if (!this.nameEdited) this.name.value = offer.name;
      if (!this.versionEdited) this.version.value = offer.version;
    }
    this.relabel();
    if (!this.problem) (this.target ? this.version : this.name).focus();
  }

  private edited(field: "name" | "version"): void {
    if (field === "name") this.nameEdited = true;
    else this.versionEdited = true;
    if (this.problem === NEED_NAME || this.problem === NEED_VERSION || this.problem === NAME_TAKEN) {
      this.problem = undefined;
      this.relabel();
    }
  }

  private submit(): void {
    if (this.reading) return;
    const name = this.name.value.trim();
    const version = this.version.value.trim();
    if (!this.file) this.problem = NO_FILE;
    else if (!this.problem && name === "") this.problem = NEED_NAME;
    else if (!this.problem && version === "") this.problem = NEED_VERSION;
    // Told here, the form and what was typed stay; the server would refuse it after the whole file.
    else if (!this.problem && !this.target && this.d.nameTaken(name)) this.problem = NAME_TAKEN;
    if (this.problem || !this.file) {
      this.relabel();
      if (this.problem === NEED_NAME || this.problem === NAME_TAKEN) this.name.focus();
      if (this.problem === NEED_VERSION) this.version.focus();
      return;
    }
    const form = new FormData();
    form.append("file", this.file);
    form.append("fileid", String(this.target?.id ?? 0));
    form.append("modelname", name);
    form.append("version", version);
    this.hide();
    this.d.send(form);
  }

  relabel(): void {
    super.relabel();
    if (!this.texts) return;
    const lang = this.d.lang();
    if (this.target) this.titleEl.textContent = TITLE_UPDATE[lang] + this.target.name;
    for (const [e, labels] of this.texts) e.textContent = labels[lang];
    this.fileName.textContent = this.file ? this.file.name : NO_FILE_YET[lang];
    this.message.textContent = this.problem ? this.problem[lang] : "";
    this.message.classList.toggle("pending", this.problem === READING);
  }
}
