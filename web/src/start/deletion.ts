// Deletion asks for a random number, so a slip of the mouse deletes nothing.

export function deletionQuestion(n: number): string {
  return "本操作不可恢复，请输入数字 " + n + " 确认";
}

/** The answer, compared as a number, must be n; Cancel and blank answers never match. */
export function deletionConfirmed(answer: string | null, n: number): boolean {
  if (answer === null || answer.trim() === "") return false;
  return Number(answer.trim()) === n;
}
