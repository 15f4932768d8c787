// The facilities the client relies on, and the warning when some are missing.

export interface BrowserCheck {
  ok: boolean;
  firefox: boolean;
  mac: boolean;
}

export function checkBrowser(w: Window & typeof globalThis): BrowserCheck {
  const d = w.document;
  let canvas: boolean;
  try {
    canvas = !!d.createElement("canvas").getContext("2d");
  } catch {
    canvas = false;
  }
  let storage: boolean;
  try {
    storage = !!w.localStorage;
  } catch {
    storage = false;
  }
  const ok =
    typeof w.XMLHttpRequest === "function" &&
    canvas &&
    typeof d.querySelector === "function" &&
    typeof w.FormData === "function" &&
    typeof w.Image === "function" &&
    !!w.history &&
    typeof w.history.pushState === "function" &&
    storage &&
    typeof w.Worker === "function";
  const ua = w.navigator.userAgent;
  return { ok, firefox: /firefox/i.test(ua), mac: /Mac/i.test(w.navigator.platform || ua) };
}

export const MAC_FIREFOX = [
  "Please use safari or chrome for mac! Some functions may not work properly!!!",
  "MAC上的firefox不支持左右滑动滚屏手势，请使用safari或者chrome，谢谢！",
] as const;
