// The list of stored models on the start screen.
import { el } from "../shared/dom";

export interface ModelInfo {
  id: number;
  name: string;
  version: string;
  state: number;
}

const HEADER = ["序号", "模型名称", "版本", "状态", "更多操作"];
const STATES: { [state: number]: string } = { 0: "未知", 1: "可查看", 2: "处理失败", 3: "最新有问题" };

export function canOpen(state: number): boolean {
  return state === 1 || state === 3;
}

export interface ListActions {
  open(id: number, name: string): void;
  failed(): void;
  remove(id: number): void;
  update(id: number, name: string): void;
  history(id: number): void;
}

function action(text: string, onclick: () => void): HTMLSpanElement {
  return el("span", { text, onclick });
}

/** Rows carry the model's id and name in closures, never in mark-up. */
export function renderModelList(container: HTMLElement, list: ModelInfo[], act: ListActions): void {
  const table = el("table", { className: "models" }, el("tr", {}, ...HEADER.map((h) => el("th", { text: h }))));
  list.forEach((m, i) => {
    const openable = canOpen(m.state);
    const click = () => (openable ? act.open(m.id, m.name) : act.failed());
    const cells = [String(i + 1), m.name ?? "", m.version ?? "", STATES[m.state] ?? ""].map((t) =>
      el("td", { className: "cell", text: t, onclick: click }),
    );
    const acts = el("td", { className: "act" }, action("删除", () => act.remove(m.id)));
    if (openable) {
      acts.append("\u00a0\u00a0", el("label", { for: "dmfile", text: "更新", onclick: () => act.update(m.id, m.name) }));
    }
    acts.append("\u00a0\u00a0", action("历史", () => act.history(m.id)));
    table.append(el("tr", { className: "row" }, ...cells, acts));
  });
  container.replaceChildren(table);
}
