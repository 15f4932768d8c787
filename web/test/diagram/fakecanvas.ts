// A 2D context that records what is drawn, for drawing tests without a browser.
export interface Call {
  op: string;
  args: unknown[];
}

export function fakeContext(charWidth = 6) {
  const calls: Call[] = [];
  const state: Record<string, unknown> = { font: "10px sans-serif", fillStyle: "#000000", strokeStyle: "#000000", lineWidth: 1, lineJoin: "miter" };
  const record =
    (op: string) =>
    (...args: unknown[]) =>
      void calls.push({ op, args });
  const ctx: Record<string, unknown> = {
    canvas: { width: 1000, height: 1000 },
    measureText: (t: string) => ({ width: [...t].length * charWidth }),
    createLinearGradient: (...args: unknown[]) => (calls.push({ op: "linear", args }), { addColorStop: record("stop") }),
    createRadialGradient: (...args: unknown[]) => (calls.push({ op: "radial", args }), { addColorStop: record("stop") }),
  };
  for (const op of ["save", "restore", "beginPath", "moveTo", "lineTo", "quadraticCurveTo", "closePath", "rect", "arc", "arcTo", "ellipse", "stroke", "fill", "clip", "fillText", "drawImage", "clearRect", "fillRect", "setLineDash"]) {
    ctx[op] = record(op);
  }
  for (const prop of Object.keys(state)) {
    Object.defineProperty(ctx, prop, {
      get: () => state[prop],
      set: (v) => {
        state[prop] = v;
        calls.push({ op: "set " + prop, args: [v] });
      },
    });
  }
  return { ctx: ctx as unknown as CanvasRenderingContext2D, calls };
}

/** The texts written, in order. */
export function texts(calls: Call[]): string[] {
  return calls.filter((c) => c.op === "fillText").map((c) => c.args[0] as string);
}
