// The corpus models converted by the project's own converter, for tests
// that run over real data; absent corpus or converter: the reason to skip.
import { execFileSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import { join } from "node:path";

const WEB = process.env.VANTOREL_WEB_DIR ?? ".";
export const CORPUS = process.env.VANTOREL_CORPUS_DIR ?? join(WEB, "../../shared/corpus");
const converter =
  process.env.VANTOREL_CONVERT ??
  ["../build/tools/vantorel-convert", "../build/vantorel-convert", "../build-web/tools/vantorel-convert"]
    .map((p) => join(WEB, p))
    .find((p) => existsSync(p));

export const corpusSkip: string | false = !existsSync(CORPUS)
  ? `no corpus at ${CORPUS}`
  : !converter || !existsSync(converter)
    ? "no vantorel-convert: build it or set VANTOREL_CONVERT"
    : false;

export const corpusFiles: string[] = existsSync(CORPUS)
  ? readdirSync(CORPUS).filter((f) => /\.(ldm|pdm)$/i.test(f)).sort()
  : [];

/** The paragraphs of one corpus model. */
export function convert(file: string): string[] {
  const out = execFileSync(converter!, [join(CORPUS, file)], { maxBuffer: 256 << 20, encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  return JSON.parse(out) as string[];
}
