// The data dictionary as files: one self-contained HTML page with a table
// of contents, Markdown, and CSV of the tables' or entities' columns
// (UTF-8 with a byte-order mark, so that spreadsheets read Chinese).
import { escapeHtml } from "../shared/escape";
import type { DictObject, Dictionary } from "./dictionary";

const STYLE = `body{font-family:Arial,"Microsoft YaHei","Noto Sans CJK SC",sans-serif;font-size:14px;color:#222;margin:24px;line-height:1.4}
h1{font-size:22px}h2{font-size:19px;border-bottom:2px solid #5577ff;padding-bottom:2px;margin-top:32px}h3{font-size:16px;margin-top:22px}h4{font-size:14px;margin:12px 0 4px}
table{border-collapse:collapse;margin:4px 0 10px}th,td{border:1px solid #bbc;padding:3px 6px;text-align:left;vertical-align:top}th{background:#e8edff}
pre{background:#f6f6f6;border:1px solid #ddd;padding:6px;white-space:pre-wrap}nav ul{margin:2px 0}.code{color:#666}.comment{color:#444}
@media print{h2{break-before:page}}`;

function htmlTable(headers: string[], rows: string[][]): string {
  const head = headers.map((h) => `<th>${escapeHtml(h)}</th>`).join("");
  const body = rows.map((r) => "<tr>" + r.map((c) => `<td>${escapeHtml(c).replace(/\n/g, "<br>")}</td>`).join("") + "</tr>").join("\n");
  return `<table><thead><tr>${head}</tr></thead><tbody>\n${body}\n</tbody></table>\n`;
}

function htmlObject(o: DictObject): string {
  let s = `<h4 id="${o.anchor}">${escapeHtml(o.name)} <span class="code">(${escapeHtml(o.code)})</span></h4>\n`;
  if (o.comment) s += `<p class="comment">${escapeHtml(o.comment).replace(/\n/g, "<br>")}</p>\n`;
  if (o.facts.length) s += htmlTable(o.facts.map((f) => f[0]), [o.facts.map((f) => f[1])]);
  for (const l of o.lists) if (l.rows.length) s += `<div>${escapeHtml(l.title)}</div>\n` + htmlTable(l.headers, l.rows);
  for (const [title, sql] of o.sql) s += `<div>${escapeHtml(title)}</div>\n<pre>${escapeHtml(sql)}</pre>\n`;
  return s;
}

export function dictionaryHtml(d: Dictionary, lang: "en" | "zh"): string {
  const toc = d.packages
    .map(
      (p) =>
        `<li><a href="#${p.anchor}">${escapeHtml(p.path)}</a><ul>` +
        p.groups.map((g) => `<li><a href="#${g.anchor}">${escapeHtml(g.title)}</a> (${g.objects.length})</li>`).join("") +
        "</ul></li>",
    )
    .join("\n");
  const body = d.packages
    .map(
      (p) =>
        `<h2 id="${p.anchor}">${escapeHtml(p.path)}</h2>\n` +
        p.groups
          .map(
            (g) =>
              `<h3 id="${g.anchor}">${escapeHtml(g.title)}</h3>\n<p>` +
              g.objects.map((o) => `<a href="#${o.anchor}">${escapeHtml(o.code)}</a>`).join(" · ") +
              "</p>\n" +
              g.objects.map(htmlObject).join(""),
          )
          .join(""),
    )
    .join("\n");
  return (
    `<!DOCTYPE html>\n<html lang="${lang}"><head><meta charset="utf-8"><title>${escapeHtml(d.title)}</title>\n<style>${STYLE}</style></head>\n` +
    `<body><h1>${escapeHtml(d.title)}</h1>\n<nav><ul>\n${toc}\n</ul></nav>\n${body}\n</body></html>\n`
  );
}

/** A Markdown table cell: pipes and backslashes escaped, line breaks as <br>, mark-up characters as entities. */
function mdCell(s: string): string {
  return s.replace(/\\/g, "\\\\").replace(/\|/g, "\\|").replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/\r?\n/g, "<br>");
}

function mdTable(headers: string[], rows: string[][]): string {
  const line = (r: string[]) => "| " + r.map(mdCell).join(" | ") + " |";
  return [line(headers), "|" + headers.map(() => " --- |").join(""), ...rows.map(line)].join("\n") + "\n\n";
}

/** A fence longer than any run of backticks in the text. */
function fence(text: string): string {
  const longest = Math.max(2, ...(text.match(/`+/g) ?? []).map((m) => m.length));
  return "`".repeat(longest + 1);
}

export function dictionaryMarkdown(d: Dictionary): string {
  let s = `# ${mdCell(d.title)}\n\n`;
  for (const p of d.packages) {
    s += `- [${mdCell(p.path)}](#${p.anchor})\n`;
    for (const g of p.groups) s += `  - [${mdCell(g.title)}](#${g.anchor}) (${g.objects.length})\n`;
  }
  s += "\n";
  for (const p of d.packages) {
    s += `<a id="${p.anchor}"></a>\n\n## ${mdCell(p.path)}\n\n`;
    for (const g of p.groups) {
      s += `<a id="${g.anchor}"></a>\n\n### ${mdCell(g.title)}\n\n`;
      for (const o of g.objects) {
        s += `<a id="${o.anchor}"></a>\n\n#### ${mdCell(o.name)} (${mdCell(o.code)})\n\n`;
        if (o.comment) s += mdCell(o.comment) + "\n\n";
        if (o.facts.length) s += mdTable(o.facts.map((f) => f[0]), [o.facts.map((f) => f[1])]);
        for (const l of o.lists) if (l.rows.length) s += `${mdCell(l.title)}:\n\n` + mdTable(l.headers, l.rows);
        for (const [title, sql] of o.sql) {
          const f = fence(sql);
          s += `${mdCell(title)}:\n\n${f}sql\n${sql}\n${f}\n\n`;
        }
      }
    }
  }
  return s;
}

/** A CSV field, quoted when it holds a comma, a quote or a line break (quotes doubled). */
export function csvField(s: string): string {
  return /[",\r\n]/.test(s) ? '"' + s.replace(/"/g, '""') + '"' : s;
}

/** The CSV file: byte-order mark, header line, one line per column or attribute, CRLF line ends. */
export function dictionaryCsv(d: Dictionary): string {
  const lines = [d.flat.headers, ...d.flat.rows].map((r) => r.map(csvField).join(","));
  return "\ufeff" + lines.join("\r\n") + "\r\n";
}
