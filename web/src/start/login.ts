// The login panel: set or check the system password, then register the user.
// What is wrong with a field is said next to it; a pending request shows on
// the button, which waits disabled.
import { formOf, refusalMessage, type Server } from "../shared/http";
import { LANG_TAGS, type LangIndex, type Labels } from "../shared/lang";
import { serverText } from "../shared/servertexts";
import { readStored, writeStored } from "../shared/storage";
import type { StartElements } from "./pagedom";

/** Setting the first password needs the code only the server's operator can read. */
const CODE_LABEL: Labels = ["Setup code:", "设置码:"];
const CODE_HINT: Labels = [
  "The server printed the setup code when it started; it is also in the file conf/setup-code in the server's data folder.",
  "服务器启动时输出了设置码；它也保存在服务器数据目录的 conf/setup-code 文件中。",
];
const EMPTY: Labels = ["This field must not be empty.", "输入不能为空!"];
const WRONG_PASSWORD: Labels = [
  "Wrong password. Ask whoever set up this system for the access password.",
  "密码不正确，请向系统设置员咨询访问密码。",
];
const BAD_EMAIL: Labels = ["Enter an e-mail address such as name@example.com.", "请输入有效的邮箱地址，例如 name@example.com。"];
const REFUSED: Labels<(status: number) => string> = [
  (s) => `The server did not accept the request (status ${s}). Please try again.`,
  (s) => `服务器未接受请求（状态 ${s}），请重试。`,
];
/** Every password check is taken: the server asks to come back in a moment. */
const BUSY: Labels = [
  "The server is busy checking passwords. Please try again in a few seconds.",
  "服务器正忙于校验密码，请几秒钟后再试。",
];
/** The password is checked again at registration: changed meanwhile, it is asked for again. */
const PASSWORD_CHANGED: Labels = [
  "The registration was refused: enter the system password again.",
  "注册被拒绝：请重新输入本系统的访问密码。",
];
const PENDING: Labels = ["Please wait...", "请求中..."];
/** Asked for the password although this browser had registered: the server no longer knows its user. */
const UNKNOWN_USER: Labels = [
  "The server no longer knows this browser's registration. Enter the system password to register again.",
  "服务器已不认识此浏览器的注册信息，请输入本系统的访问密码重新注册。",
];
/** Set once the list of models has come, so a later refusal can say why; a logout clears it. */
const REGISTERED_KEY = "registered";

interface Step {
  prompt: Labels;
  label: Labels;
  button: Labels;
  masked: boolean;
}

const STEPS: Step[] = [
  {
    prompt: [
      "System setup: set the access password of this system (everyone else enters it on their first visit)",
      "系统初始化，请设置本系统的访问密码(以后其他用户访问本系统均输入此密码)",
    ],
    label: ["Set password:", "设置密码:"],
    button: ["Next", "下一步"],
    masked: true,
  },
  {
    prompt: [
      "First visit: enter the access password of this system (ask whoever set up the system for it)",
      "第一次访问本系统，请输入本系统的访问密码(请向系统设置员咨询访问密码)",
    ],
    label: ["Password:", "输入密码:"],
    button: ["Next", "下一步"],
    masked: true,
  },
  { prompt: ["Please enter your name", "请设置您的姓名"], label: ["Name:", "输入姓名:"], button: ["Next", "下一步"], masked: false },
  { prompt: ["Please enter your e-mail address", "请设置您的邮箱"], label: ["Email:", "Email:"], button: ["Enter", "进入系统"], masked: false },
];

/** Something@something.tld: enough to catch a slip, without refusing unusual but real addresses. */
export function plausibleEmail(text: string): boolean {
  return /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/.test(text.trim());
}

type Reply = { result?: number; message?: string };
/** A message in the language shown, so that a switch relabels it too. */
type Message = (lang: LangIndex) => string;

export class LoginPanel {
  step = 0;
  private pending = false;
  /** Kept in memory between the password step and the registration step, never stored. */
  private password = "";
  private user = "";
  private passMessage?: Message;
  private codeMessage?: Message;

  constructor(
    private readonly e: StartElements,
    private readonly server: Server,
    private readonly reload: () => void,
    private readonly lang: () => LangIndex = () => 0,
  ) {
    e.go.addEventListener("click", () => this.submit());
    e.logout.addEventListener("click", () => this.logout());
    e.passwd.addEventListener("keyup", (ev) => {
      if (ev.key === "Enter" || ev.keyCode === 13) this.submit();
    });
    e.code.addEventListener("keyup", (ev) => {
      if (ev.key !== "Enter" && ev.keyCode !== 13) return;
      if (e.passwd.value === "") e.passwd.focus();
      else this.submit();
    });
    // Typing again answers the message: it goes once the field changes.
    e.passwd.addEventListener("input", () => this.say(undefined));
    e.code.addEventListener("input", () => this.sayAtCode(undefined));
  }

  /** The server asks for a login step: a browser it knew before is told why. */
  needed(step: number): void {
    const known = step === 1 && readStored(REGISTERED_KEY) !== null;
    this.showStep(step, known ? (l) => UNKNOWN_USER[l] : undefined);
  }

  /** The list of models has come, which only a registered browser gets: it may log out. */
  listed(): void {
    writeStored(REGISTERED_KEY, "1");
    this.e.logout.style.display = "";
  }

  /** The server expires the login cookies (the page cannot touch them); the page loaded again asks for the password. */
  private logout(): void {
    this.e.logout.disabled = true;
    const done = () => {
      writeStored(REGISTERED_KEY, null);
      this.reload();
    };
    void this.server.post("/s", formOf([["command", "logout"]]), done, () => (this.e.logout.disabled = false));
  }

  /** Shows step s with an empty field; `message` says why it is shown again. */
  showStep(s: number, message?: Message, keep?: string): void {
    this.step = s;
    this.e.updiv.style.display = "none";
    this.e.sharediv.style.display = "";
    this.e.passwd.type = STEPS[s].masked ? "password" : "text";
    this.e.passwd.value = keep ?? "";
    this.codeMessage = undefined;
    this.passMessage = message;
    this.relabel();
    const withCode = s === 0;
    this.e.coderow.style.display = withCode ? "" : "none";
    if (withCode) this.e.code.focus();
    else this.focusField();
  }

  /** The texts of the step shown, in the page's language. */
  relabel(): void {
    const lang = this.lang();
    const st = STEPS[this.step];
    this.e.infotitle.textContent = st.prompt[lang];
    this.e.passtitle.textContent = st.label[lang];
    this.e.go.textContent = this.pending ? PENDING[lang] : st.button[lang];
    this.e.codetitle.textContent = CODE_LABEL[lang];
    this.e.codehint.textContent = CODE_HINT[lang];
    this.e.passmsg.textContent = this.passMessage?.(lang) ?? "";
    this.e.codemsg.textContent = this.codeMessage?.(lang) ?? "";
    this.e.passwd.setAttribute("aria-invalid", String(!!this.passMessage));
    this.e.code.setAttribute("aria-invalid", String(!!this.codeMessage));
  }

  submit(): void {
    if (this.pending) return;
    const text = this.e.passwd.value;
    if (this.step === 0 && this.e.code.value.trim() === "") {
      this.sayAtCode((l) => EMPTY[l], true);
      return;
    }
    // A password is taken as typed; a name or address of blanks alone is empty.
    if ((STEPS[this.step].masked ? text : text.trim()) === "") {
      this.say((l) => EMPTY[l], true);
      return;
    }
    switch (this.step) {
      case 0: {
        this.password = text;
        const form = formOf([["command", "set"], ["passwd", text], ["code", this.e.code.value.trim()]]);
        // A wrong code keeps the new password typed, so only the code is typed again.
        void this.request(form, (r) => {
          if (r.result === 0) this.showStep(2);
          else {
            const message = String(r.message ?? "");
            this.sayAtCode((l) => serverText(message, l), true);
          }
        });
        return;
      }
      case 1: {
        this.password = text;
        void this.request(formOf([["command", "check"], ["passwd", text]]), (r) =>
          r.result === 0 ? this.showStep(2) : this.say((l) => WRONG_PASSWORD[l], true),
        );
        return;
      }
      case 2:
        this.user = text.trim();
        this.showStep(3);
        return;
      case 3: {
        if (!plausibleEmail(text)) {
          this.say((l) => BAD_EMAIL[l], true);
          return;
        }
        const form = formOf([
          ["command", "login"],
          ["passwd", this.password],
          ["user", this.user],
          ["email", text.trim()],
        ]);
        void this.request(
          form,
          (r) => {
            if (r.result === 0) {
              writeStored(REGISTERED_KEY, "1");
              this.reload();
              return;
            }
            // The registry refuses a name (taken already): it is asked for again, as typed.
            const message = String(r.message ?? "");
            this.showStep(2, (l) => serverText(message, l), this.user);
          },
          // Nothing but the password can be wrong once the fields are checked.
          (status) => (status === 500 ? this.showStep(1, (l) => PASSWORD_CHANGED[l]) : this.say((l) => REFUSED[l](status))),
        );
        return;
      }
    }
  }

  private focusField(): void {
    this.e.passwd.focus();
    this.e.passwd.select();
  }

  private say(message: Message | undefined, focus = false): void {
    this.passMessage = message;
    this.relabel();
    if (focus) this.focusField();
  }

  private sayAtCode(message: Message | undefined, focus = false): void {
    this.codeMessage = message;
    this.relabel();
    if (!focus) return;
    this.e.code.focus();
    this.e.code.select();
  }

  private setPending(on: boolean): void {
    this.pending = on;
    this.e.go.disabled = on;
    this.e.go.classList.toggle("busy", on);
    this.e.sharediv.setAttribute("aria-busy", String(on));
    this.relabel();
  }

  private async request(form: FormData, done: (r: Reply) => void, failed?: (status: number) => void): Promise<void> {
    this.say(undefined);
    this.sayAtCode(undefined);
    this.setPending(true);
    let reply: Reply | undefined;
    let status: number | undefined;
    let message: string | undefined;
    // A 403 opens the panel at step 1 by itself and calls neither.
    await this.server.postJson<Reply>(
      "/s",
      form,
      (r) => (reply = r ?? {}),
      (s, body) => {
        status = s;
        message = refusalMessage(body);
      },
      { "Accept-Language": LANG_TAGS[this.lang()] },
    );
    this.setPending(false);
    if (reply) done(reply);
    // An address refused after too many wrong passwords (429) is told for how
    // long; busy checks (503) are told so.
    else if (status === 429 && message !== undefined) this.say((l) => serverText(message!, l), true);
    else if (status === 503) this.say((l) => BUSY[l], true);
    else if (status !== undefined) (failed ?? ((s: number) => this.say((l) => REFUSED[l](s), true)))(status);
  }
}
