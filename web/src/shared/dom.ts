// Small DOM builders. Texts always become text nodes, never mark-up.

type Props = { [key: string]: string | number | boolean | undefined | ((e: Event) => void) };

export function el<K extends keyof HTMLElementTagNameMap>(
  tag: K,
  props: Props = {},
  ...children: (Node | string)[]
): HTMLElementTagNameMap[K] {
  const e = document.createElement(tag);
  for (const [k, v] of Object.entries(props)) {
    if (v === undefined || v === false) continue;
    if (typeof v === "function") e.addEventListener(k.replace(/^on/, ""), v);
    else if (k === "className") e.className = String(v);
    else if (k === "text") e.textContent = String(v);
    else e.setAttribute(k, v === true ? "" : String(v));
  }
  for (const c of children) e.append(c);
  return e;
}

export function byId<T extends HTMLElement = HTMLElement>(id: string): T | null {
  return document.getElementById(id) as T | null;
}

export function show(e: HTMLElement | null, on: boolean): void {
  if (e) e.style.display = on ? "" : "none";
}

/** The element with this id, made and appended to parent when the page lacks it. */
export function ensure<K extends keyof HTMLElementTagNameMap>(
  id: string,
  tag: K,
  parent: HTMLElement,
): HTMLElementTagNameMap[K] {
  const found = byId(id);
  if (found) return found as HTMLElementTagNameMap[K];
  const e = document.createElement(tag);
  e.id = id;
  parent.append(e);
  return e;
}
