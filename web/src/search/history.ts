// The keywords searched in this page and their result rows. Only the newest
// ten entries count; older ones are dropped.

export const HISTORY_SIZE = 10;

export interface SearchEntry<R> {
  keyword: string;
  /** null until the server has answered. */
  rows: R[] | null;
}

export class SearchHistory<R> {
  private readonly entries: SearchEntry<R>[] = [];

  /** A new entry without results, the newest. */
  add(keyword: string): SearchEntry<R> {
    const e: SearchEntry<R> = { keyword, rows: null };
    this.entries.push(e);
    if (this.entries.length > HISTORY_SIZE) this.entries.splice(0, this.entries.length - HISTORY_SIZE);
    return e;
  }

  /** The newest entry of this keyword that has results. */
  find(keyword: string): SearchEntry<R> | undefined {
    for (let i = this.entries.length - 1; i >= 0; i--) {
      const e = this.entries[i];
      if (e.keyword === keyword && e.rows !== null) return e;
    }
    return undefined;
  }

  get size(): number {
    return this.entries.length;
  }
}
