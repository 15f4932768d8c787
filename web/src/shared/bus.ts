// The page-wide bus of named events that all widgets talk through.
//   post:  later, to every subscriber in order of subscription
//   send:  at once, to every subscriber in order of subscription
//   offer: later, newest subscriber first, until one returns true
// The bus is typed by a map from each event name to its arguments (see
// PageEvents in events.ts), so that raising and handling an event agree.

/** What a bus carries: each event name with the arguments it is raised with. */
export type EventMap<E> = { [K in keyof E]: unknown[] };

/** A handler of one event; true claims an offered event. */
export type Handler<A extends unknown[]> = (...args: A) => boolean | void;

/** A handler as the bus keeps it, whatever its event. */
type AnyHandler = (...args: never) => boolean | void;

export interface Subscription<E = unknown> {
  readonly name: keyof E;
  readonly handler: AnyHandler;
  /** Grows with every subscription. */
  readonly seq: number;
}

type Defer = (run: () => void) => void;

export class EventBus<E extends EventMap<E>> {
  private readonly subs = new Map<keyof E, Subscription<E>[]>();
  private seq = 0;
  private readonly queue: (() => void)[] = [];
  private scheduled = false;

  /** defer runs a function after the current script step. */
  constructor(private readonly defer: Defer = (run) => setTimeout(run, 0)) {}

  on<K extends keyof E>(name: K, handler: Handler<E[K]>): Subscription<E> {
    const s: Subscription<E> = { name, handler, seq: ++this.seq };
    const list = this.subs.get(name);
    if (list) list.push(s);
    else this.subs.set(name, [s]);
    return s;
  }

  /** Removes one subscription, every subscription of an event name, or every one of a handler. */
  off(what: Subscription<E> | keyof E | AnyHandler): void {
    if (typeof what !== "object" && typeof what !== "function") {
      this.subs.delete(what);
      return;
    }
    for (const [name, list] of this.subs) {
      const keep = list.filter((s) => (typeof what === "function" ? s.handler !== what : s !== what));
      if (keep.length === 0) this.subs.delete(name);
      else if (keep.length !== list.length) this.subs.set(name, keep);
    }
  }

  send<K extends keyof E>(name: K, ...args: E[K]): void {
    for (const s of this.snapshot(name)) if (this.isLive(s)) this.call(s, args);
  }

  post<K extends keyof E>(name: K, ...args: E[K]): void {
    this.later(() => this.send(name, ...args));
  }

  offer<K extends keyof E>(name: K, ...args: E[K]): void {
    this.later(() => this.offerNow(name, ...args));
  }

  /** Offers at once; tells whether a subscriber claimed the event. */
  offerNow<K extends keyof E>(name: K, ...args: E[K]): boolean {
    const list = this.snapshot(name);
    for (let i = list.length - 1; i >= 0; i--) {
      // A subscription removed by an earlier handler of this round is skipped.
      if (!this.isLive(list[i])) continue;
      if (this.call(list[i], args) === true) return true;
    }
    return false;
  }

  private snapshot(name: keyof E): Subscription<E>[] {
    return (this.subs.get(name) ?? []).slice();
  }

  private isLive(s: Subscription<E>): boolean {
    return this.subs.get(s.name)?.includes(s) ?? false;
  }

  /** args are those of s's event: on() and the raising methods take the same map. */
  private call(s: Subscription<E>, args: unknown[]): boolean | void {
    try {
      return (s.handler as (...a: unknown[]) => boolean | void)(...args);
    } catch (e) {
      // One failing widget must not stop the others or the queue.
      console.error(`handler of "${String(s.name)}" failed:`, e);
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
