// The login panel: set or check the system password, then register the user.
import { formOf, type Server } from "../shared/http";
import type { LangIndex, Labels } from "../shared/lang";
import type { MessageBox } from "../shared/msgbox";
import type { StartElements } from "./pagedom";

/** Setting the first password needs the code only the server's operator can read. */
const CODE_LABEL: Labels = ["Setup code:", "设置码:"];
const CODE_HINT: Labels = [
  "The server printed the setup code when it started; it is also in the file conf/setup-code in the server's data folder.",
  "服务器启动时输出了设置码；它也保存在服务器数据目录的 conf/setup-code 文件中。",
];
/** Tells the server which language to answer in. */
const ACCEPT_LANGUAGE: Labels = ["en", "zh-CN"];

interface Step {
  prompt: string;
  label: string;
  button: string;
  masked: boolean;
}

const STEPS: Step[] = [
  { prompt: "系统初始化，请设置本系统的访问密码(以后其他用户访问本系统均输入此密码)", label: "设置密码:", button: "下一步", masked: true },
  { prompt: "第一次访问本系统，请输入本系统的访问密码(请向系统设置员咨询访问密码)", label: "输入密码:", button: "下一步", masked: true },
  { prompt: "请设置您的姓名", label: "输入姓名:", button: "下一步", masked: false },
  { prompt: "请设置您的邮箱", label: "Email:", button: "进入系统", masked: false },
];

export class LoginPanel {
  step = 0;
  private pending = false;
  /** Kept in memory between the password step and the registration step, never stored. */
  private password = "";
  private user = "";

  constructor(
    private readonly e: StartElements,
    private readonly server: Server,
    private readonly msgbox: MessageBox,
    private readonly alert: (text: string) => void,
    private readonly reload: () => void,
    private readonly lang: () => LangIndex = () => 0,
  ) {
    e.go.addEventListener("click", () => this.submit());
    e.passwd.addEventListener("keyup", (ev) => {
      if (ev.key === "Enter" || ev.keyCode === 13) this.submit();
    });
    e.code.addEventListener("keyup", (ev) => {
      if (ev.key !== "Enter" && ev.keyCode !== 13) return;
      if (e.passwd.value === "") e.passwd.focus();
      else this.submit();
    });
  }

  showStep(s: number): void {
    const st = STEPS[s];
    this.step = s;
    this.e.updiv.style.display = "none";
    this.e.sharediv.style.display = "";
    this.e.infotitle.textContent = st.prompt;
    this.e.passtitle.textContent = st.label;
    this.e.go.textContent = st.button;
    this.e.passwd.type = st.masked ? "password" : "text";
    this.e.passwd.value = "";
    const withCode = s === 0;
    this.e.coderow.style.display = withCode ? "" : "none";
    if (withCode) {
      this.e.codetitle.textContent = CODE_LABEL[this.lang()];
      this.e.codehint.textContent = CODE_HINT[this.lang()];
      this.e.code.focus();
    } else this.e.passwd.focus();
  }

  submit(): void {
    if (this.pending) return;
    const text = this.e.passwd.value;
    if (text === "") {
      this.msgbox.show("输入不能为空!", () => this.e.passwd.focus());
      return;
    }
    switch (this.step) {
      case 0: {
        const code = this.e.code.value.trim();
        if (code === "") {
          this.msgbox.show("输入不能为空!", () => this.e.code.focus());
          return;
        }
        this.password = text;
        const form = formOf([["command", "set"], ["passwd", text], ["code", code]]);
        // A wrong code keeps the new password typed, so only the code is typed again.
        const codeRefused = (message: string) =>
          this.msgbox.show(message, () => {
            this.e.code.focus();
            this.e.code.select();
          });
        void this.request(form, (r) => (r.result === 0 ? this.showStep(2) : codeRefused(String(r.message ?? ""))), 0);
        return;
      }
      case 1: {
        this.password = text;
        void this.request(formOf([["command", "check"], ["passwd", text]]), (r) => this.showStep(r.result === 0 ? 2 : 1), 1);
        return;
      }
      case 2:
        this.user = text;
        this.showStep(3);
        return;
      case 3: {
        const form = formOf([
          ["command", "login"],
          ["passwd", this.password],
          ["user", this.user],
          ["email", text],
        ]);
        void this.request(
          form,
          (r) => {
            if (r.result === 0) {
              this.reload();
              return;
            }
            this.alert(String(r.message ?? ""));
            this.showStep(2);
          },
          2,
        );
        return;
      }
    }
  }

  private async request(
    form: FormData,
    done: (r: { result?: number; message?: string }) => void,
    onFail: number,
  ): Promise<void> {
    this.pending = true;
    this.e.go.textContent = "请求中...";
    let reply: { result?: number; message?: string } | undefined;
    let failed: number | undefined;
    // A 403 opens the panel at step 1 by itself and calls neither.
    await this.server.postJson<{ result?: number; message?: string }>(
      "/s",
      form,
      (r) => (reply = r ?? {}),
      (status) => (failed = status),
      { "Accept-Language": ACCEPT_LANGUAGE[this.lang()] },
    );
    this.pending = false;
    this.e.go.textContent = STEPS[this.step].button;
    if (reply) done(reply);
    else if (failed !== undefined) {
      this.alert(String(failed));
      this.showStep(onFail);
    }
  }
}
