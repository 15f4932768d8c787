// The page's language: chosen at start from the stored choice or the
// browser's languages, switched by the visible control and Alt+L, and
// remembered for the next visit.
import { el } from "../shared/dom";
import type { PageBus } from "../shared/events";
import { LANG_KEY, LANG_TAGS, preferredLanguage, storedLanguage, type LangIndex } from "../shared/lang";
import type { PageState } from "../shared/page";
import { readStored, writeStored } from "../shared/storage";
import { SWITCH_TIP, SWITCH_TO } from "./labels";

export class LanguageSwitch {
  /** The control, on every screen: "中文" while English is shown, "English" while Chinese is. */
  readonly button: HTMLButtonElement;

  constructor(
    private readonly w: Window,
    private readonly bus: PageBus,
    private readonly state: PageState,
  ) {
    const nav = w.navigator;
    state.lang = preferredLanguage(nav.languages, nav.language, readStored(LANG_KEY));
    this.button = el("button", { id: "langswitch", type: "button", onclick: () => this.toggle() });
    this.show();
  }

  toggle(): void {
    this.set(this.state.lang === 0 ? 1 : 0);
  }

  /** Relabels what is shown ("setlang"); the choice wins over the browser's from now on. */
  set(lang: LangIndex): void {
    this.state.lang = lang;
    writeStored(LANG_KEY, storedLanguage(lang));
    this.show();
    this.bus.post("setlang", lang);
  }

  private show(): void {
    const lang = this.state.lang;
    this.w.document.documentElement.lang = LANG_TAGS[lang];
    this.button.textContent = SWITCH_TO[lang];
    this.button.title = SWITCH_TIP[lang];
    this.button.lang = LANG_TAGS[lang === 0 ? 1 : 0];
  }
}
