// File names and downloads of the exports.
import { query } from "../shared/http";
import type { PageContext } from "../shared/page";

/** Characters file systems refuse, and control characters, become "_". */
export function safeName(s: string): string {
  // eslint-disable-next-line no-control-regex
  return s.replace(/[\\/:*?"<>|\u0000-\u001f]+/g, "_").replace(/\s+/g, " ").trim();
}

/** model_version_diagram.ext, leaving out the parts that are empty. */
export function fileName(parts: string[], ext: string): string {
  const name = parts.map(safeName).filter((p) => p !== "").join("_");
  return (name || "export") + "." + ext;
}

export function download(name: string, data: Blob | string, type = "application/octet-stream"): void {
  const blob = typeof data === "string" ? new Blob([data], { type }) : data;
  const url = URL.createObjectURL(blob);
  const a = document.createElement("a");
  a.href = url;
  a.download = name;
  a.style.display = "none";
  document.body.append(a);
  a.click();
  a.remove();
  // The browser has taken the file once the click has been handled.
  setTimeout(() => URL.revokeObjectURL(url), 60_000);
}

interface UploadRecord {
  seq: number;
  version?: string;
}

/**
 * The version shown, as the history tells it: its version text, else its
 * number ("No 3"); empty when the history cannot be read.
 */
export function versionLabel(page: PageContext): Promise<string> {
  const { currentModel, version } = page.state;
  return new Promise((resolve) => {
    // An answer the page takes itself (a login step, 449) calls neither
    // callback: the name then goes without a version rather than never.
    void page.server
      .getJson<UploadRecord[]>(
        "/g?" + query({ dealseq: -1, fileid: currentModel }),
        (list) => {
          if (!Array.isArray(list) || list.length === 0) return resolve("");
          const r = version ? list.find((x) => x.seq === version) : list.reduce((a, b) => (b.seq > a.seq ? b : a));
          resolve(r ? r.version || `No ${r.seq}` : "");
        },
        () => resolve(""),
      )
      .then(() => resolve(""));
  });
}
