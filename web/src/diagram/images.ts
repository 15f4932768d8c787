// The pictures symbols use, loaded once from the image directory. A
// picture the server does not carry is drawn here instead, so symbols
// never show a broken image.
export type PictureName = "link.jpeg" | "more.gif" | "proc.png" | "diagram.png";

const NAMES: PictureName[] = ["link.jpeg", "more.gif", "proc.png", "diagram.png"];

interface Entry {
  img?: HTMLImageElement;
  state: "loading" | "ready" | "failed";
  fallback?: HTMLCanvasElement;
}

const entries = new Map<PictureName, Entry>();
const listeners: (() => void)[] = [];

function drawFallback(name: PictureName): HTMLCanvasElement | undefined {
  if (name !== "proc.png" && name !== "diagram.png") return undefined;
  const c = document.createElement("canvas");
  c.width = c.height = 40;
  const g = c.getContext("2d");
  if (!g) return undefined;
  g.lineWidth = 3;
  if (name === "proc.png") {
    // A sheet with lines of code.
    g.fillStyle = "#fff8dc";
    g.strokeStyle = "#806020";
    g.fillRect(6, 2, 28, 36);
    g.strokeRect(6, 2, 28, 36);
    g.beginPath();
    for (const y of [11, 19, 27]) {
      g.moveTo(12, y);
      g.lineTo(28, y);
    }
    g.stroke();
  } else {
    // Two boxes joined by a line.
    g.fillStyle = "#dde8ff";
    g.strokeStyle = "#3050a0";
    g.fillRect(2, 4, 16, 12);
    g.strokeRect(2, 4, 16, 12);
    g.fillRect(22, 24, 16, 12);
    g.strokeRect(22, 24, 16, 12);
    g.beginPath();
    g.moveTo(10, 16);
    g.lineTo(10, 30);
    g.lineTo(22, 30);
    g.stroke();
  }
  return c;
}

function changed(): void {
  for (const l of listeners) l();
}

/** Starts loading every picture; calls back whenever one becomes drawable. */
export function loadPictures(dir: string, onChange?: () => void): void {
  if (onChange) listeners.push(onChange);
  if (typeof Image === "undefined") return;
  for (const name of NAMES) {
    if (entries.has(name)) continue;
    const e: Entry = { state: "loading" };
    entries.set(name, e);
    const img = new Image();
    img.onload = () => {
      e.state = img.naturalWidth > 0 ? "ready" : "failed";
      if (e.state === "failed") e.fallback = drawFallback(name);
      changed();
    };
    img.onerror = () => {
      e.state = "failed";
      e.fallback = drawFallback(name);
      if (e.fallback) changed();
    };
    e.img = img;
    img.src = dir + name;
  }
}

/** A picture made elsewhere, used as it is (a page that draws its own, or tests). */
export function definePicture(name: PictureName, source: HTMLCanvasElement | HTMLImageElement): void {
  entries.set(name, { state: "failed", fallback: source as HTMLCanvasElement });
}

/** The picture if it can be drawn now, else nothing. */
export function picture(name: PictureName): CanvasImageSource | undefined {
  const e = entries.get(name);
  if (!e) return undefined;
  if (e.state === "ready") return e.img;
  if (e.state === "failed") return e.fallback;
  return undefined;
}
