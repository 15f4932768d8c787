// The table dialog's mode, kept across reloads in local storage under
// useST: "1" simple, "0" complete; simple unless "0" is stored.

export const MODE_KEY = "useST";

export type KeyStore = Pick<Storage, "getItem" | "setItem">;

/** Local storage, or none where the browser refuses it (private modes, file pages). */
export function browserStorage(): KeyStore | undefined {
  try {
    return window.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export function readComplete(store: KeyStore | undefined): boolean {
  try {
    return store?.getItem(MODE_KEY) === "0";
  } catch {
    return false;
  }
}

export function writeComplete(store: KeyStore | undefined, complete: boolean): void {
  try {
    store?.setItem(MODE_KEY, complete ? "0" : "1");
  } catch {
    // A full or refused storage only loses the choice for the next page.
  }
}
