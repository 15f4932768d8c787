// The page-wide bus of named events that all widgets talk through.
//   post:  later, to every subscriber in order of subscription
//   send:  at once, to every subscriber in order of subscription
//   offer: later, newest subscriber first, until one returns true

export type Handler = (...args: any[]) => boolean | void;

export interface Subscription {
  readonly name: string;
  readonly handler: Handler;
  /** Grows with every subscription. */
  readonly seq: number;
}

type Defer = (run: () => void) => void;

export class EventBus {
  private readonly subs = new Map<string, Subscription[]>();
  private seq = 0;
  private readonly queue: (() => void)[] = [];
  private scheduled = false;

  /** defer runs a function after the current script step. */
  constructor(private readonly defer: Defer = (run) => setTimeout(run, 0)) {}

  on(name: string, handler: Handler): Subscription {
    const s: Subscription = { name, handler, seq: ++this.seq };
    const list = this.subs.get(name);
    if (list) list.push(s);
    else this.subs.set(name, [s]);
    return s;
  }

  /** Removes one subscription, every subscription of an event name, or every one of a handler. */
  off(what: Subscription | string | Handler): void {
    if (typeof what === "string") {
      this.subs.delete(what);
      return;
    }
    for (const [name, list] of this.subs) {
      const keep = list.filter((s) => (typeof what === "function" ? s.handler !== what : s !== what));
      if (keep.length === 0) this.subs.delete(name);
      else if (keep.length !== list.length) this.subs.set(name, keep);
    }
  }

  send(name: string, ...args: unknown[]): void {
    for (const s of this.snapshot(name)) if (this.isLive(s)) this.call(s, args);
  }

  post(name: string, ...args: unknown[]): void {
    this.later(() => this.send(name, ...args));
  }

  offer(name: string, ...args: unknown[]): void {
    this.later(() => this.offerNow(name, ...args));
  }

  /** Offers at once; tells whether a subscriber claimed the event. */
  offerNow(name: string, ...args: unknown[]): boolean {
    const list = this.snapshot(name);
    for (let i = list.length - 1; i >= 0; i--) {
      // A subscription removed by an earlier handler of this round is skipped.
      if (!this.isLive(list[i])) continue;
      if (this.call(list[i], args) === true) return true;
    }
    return false;
  }

  private snapshot(name: string): Subscription[] {
    return (this.subs.get(name) ?? []).slice();
  }

  private isLive(s: Subscription): boolean {
    return this.subs.get(s.name)?.includes(s) ?? false;
  }

  private call(s: Subscription, args: unknown[]): boolean | void {
    try {
      return s.handler(...args);
    } catch (e) {
      // One failing widget must not stop the others or the queue.
      console.error(`handler of "${s.name}" failed:`, e);
      return undefined;
    }
  }

  private later(run: () => void): void {
    this.queue.push(run);
    if (this.scheduled) return;
    this.scheduled = true;
    this.defer(() => this.drain());
  }

  private drain(): void {
    this.scheduled = false;
    // Events posted while draining wait for the next turn, so the page can draw in between.
    const batch = this.queue.splice(0, this.queue.length);
    for (const run of batch) run();
  }
}
