// The login panel: set or check the system password, then register the user.
import { formOf, type Server } from "../shared/http";
import type { MessageBox } from "../shared/msgbox";
import type { StartElements } from "./pagedom";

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
  ) {
    e.go.addEventListener("click", () => this.submit());
    e.passwd.addEventListener("keyup", (ev) => {
      if (ev.key === "Enter" || ev.keyCode === 13) this.submit();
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
    this.e.passwd.focus();
  }

  submit(): void {
    if (this.pending) return;
    const text = this.e.passwd.value;
    if (text === "") {
      this.msgbox.show("输入不能为空!", () => this.e.passwd.focus());
      return;
    }
    switch (this.step) {
      case 0:
      case 1: {
        this.password = text;
        const command = this.step === 0 ? "set" : "check";
        const again = this.step;
        void this.request(formOf([["command", command], ["passwd", text]]), (r) => this.showStep(r.result === 0 ? 2 : again), again);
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
