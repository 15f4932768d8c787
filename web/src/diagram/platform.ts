// Browser and system facts that change how the view takes input.
const ua = typeof navigator === "undefined" ? "" : navigator.userAgent;
const platform = typeof navigator === "undefined" ? "" : navigator.platform || "";

export const isFirefox = /firefox/i.test(ua);
export const isMac = /mac/i.test(platform);
export const isWindows = /win/i.test(platform);
/** Touch gestures are taken on iPad and iPhone only. */
export const isIOS = /iPad|iPhone|iPod/.test(ua) || (isMac && typeof navigator !== "undefined" && navigator.maxTouchPoints > 1);
