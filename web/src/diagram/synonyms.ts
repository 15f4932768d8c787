// Numbers of the symbols that show the same object more than once in a
// diagram, following the chains of next synonyms.

export interface Numbered {
  readonly id: number;
  /** Id of the next synonym, 0 for none. */
  readonly next: number;
  synonym: number;
}

/**
 * For each symbol in order of id that starts a chain and has no number
 * yet: 1, 2, 3, … along the chain, overwriting earlier numbers. A chain
 * that comes back to a symbol it has passed ends there.
 */
export function numberSynonyms(symbols: readonly (Numbered | undefined)[]): void {
  for (const s of symbols) {
    if (!s || s.next === 0 || s.synonym !== 0) continue;
    const seen = new Set<number>();
    let n = 1;
    let cur: Numbered | undefined = s;
    while (cur && !seen.has(cur.id)) {
      seen.add(cur.id);
      cur.synonym = n++;
      if (cur.next === 0) break;
      cur = symbols[cur.next];
    }
  }
}
