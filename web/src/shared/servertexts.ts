// Texts the server sends that reach the user (upload and conversion
// replies, login and registration, deletion, version refusals). Every
// place that shows one passes it through here, so that the known ones read
// in the page's language; an unknown text is shown as it came.
import type { Labels, LangIndex } from "./lang";

/**
 * A known text: the whole text matches `pattern`; in the templates `{n}`
 * is the n-th group as sent, `{n*}` the n-th group read as a server text
 * itself (a conversion failure carries the reason that caused it).
 */
interface KnownText {
  pattern: RegExp;
  texts: Labels;
}

const known = (pattern: RegExp, en: string, zh: string): KnownText => ({ pattern, texts: [en, zh] });
const exact = (en: string, zh: string): KnownText[] => [
  known(new RegExp("^" + escapeRegExp(en) + "$"), en, zh),
  known(new RegExp("^" + escapeRegExp(zh) + "$"), en, zh),
];

function escapeRegExp(s: string): string {
  return s.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
}

const KNOWN: KnownText[] = [
  // Conversion, as the progress of an upload tells it.
  // An address refused after too many wrong system passwords, in either form.
  known(/^Too many wrong system passwords from this address: try again in (\d+) s\.$/, "Too many wrong system passwords from this address: try again in {1} s.", "此地址输错系统密码的次数太多，请 {1} 秒后再试"),
  known(/^此地址输错系统密码的次数太多，请 (\d+) 秒后再试$/, "Too many wrong system passwords from this address: try again in {1} s.", "此地址输错系统密码的次数太多，请 {1} 秒后再试"),
  known(/^读取(.*?)到XML解析器失败:([\s\S]*)$/, "{1} could not be read as XML: {2}", "读取{1}到XML解析器失败:{2}"),
  known(/^(.*?)进行编码转换失败: ([\s\S]*)$/, "Converting {1} failed: {2*}", "{1}进行编码转换失败: {2*}"),
  known(/^(.*?)处理失败: ([\s\S]*)$/, "Processing {1} failed: {2*}", "{1}处理失败: {2*}"),
  ...exact("unknown error", "未知错误"),
  known(/^server is stopping$/, "the server is stopping", "服务器正在停止"),
  known(/^no model element$/, "the file holds no model element", "文件中没有模型元素"),
  // The upload's own reply.
  known(/^model id (-?\d+) not exist$/, "Model {1} does not exist", "模型 {1} 不存在"),
  known(/^save file failed: ([\s\S]*)$/, "The file could not be saved: {1}", "文件保存失败：{1}"),
  known(/^file too large: the limit is (\d+ (?:MiB|KiB|bytes))$/, "The file is too large: the limit is {1}", "文件太大：上限为 {1}"),
  // The registry of models and versions.
  ...exact("A model of this name exists already", "模型名称已经存在"),
  ...exact("Internal error: the model does not exist", "内部错误，modelid不存在"),
  ...exact("The data was not found", "没找到对应的数据"),
  ...exact("The content has been updated, please open the file again", "内容被更新，请重新打开文件"),
  ...exact("The version was not found", "没找到对应的版本"),
  ...exact("The uploaded file of this version does not exist", "该版本上传的文件不存在"),
  // Login and registration.
  ...exact("The system password is set already", "已经初始化了"),
  ...exact("Internal error: no password could be made", "内部错误，无法生成密码"),
  ...exact("This name is taken already, please choose another", "用户名已经存在"),
  ...exact("Internal error: no user key could be made", "内部错误，无法生成用户密钥"),
  ...exact(
    "Enter the setup code: the server printed it when it started, and it is kept in the file conf/setup-code in the server's data folder.",
    "请输入设置码：服务器启动时输出了它，它也保存在数据目录的 conf/setup-code 文件中",
  ),
  ...exact(
    "Wrong setup code: enter the code the server printed at its latest start, also kept in the file conf/setup-code in the server's data folder.",
    "设置码不正确：请输入服务器最近一次启动时输出的设置码，它也保存在数据目录的 conf/setup-code 文件中",
  ),
];

export function serverText(text: string, lang: LangIndex): string {
  for (const k of KNOWN) {
    const m = k.pattern.exec(text);
    if (!m) continue;
    return k.texts[lang].replace(/\{(\d)(\*?)\}/g, (_, n: string, inner: string) =>
      inner ? serverText(m[Number(n)] ?? "", lang) : (m[Number(n)] ?? ""),
    );
  }
  return text;
}
