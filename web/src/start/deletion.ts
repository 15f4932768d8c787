// Deletion asks for a random number, so a slip of the mouse deletes nothing.
import type { LangIndex } from "../shared/lang";
import { DELETE_QUESTION } from "./labels";

export function deletionQuestion(n: number, lang: LangIndex): string {
  return DELETE_QUESTION[lang](n);
}

/** The answer, compared as a number, must be n; Cancel and blank answers never match. */
export function deletionConfirmed(answer: string | null, n: number): boolean {
  if (answer === null || answer.trim() === "") return false;
  return Number(answer.trim()) === n;
}
