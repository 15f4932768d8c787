// The client's object store: everything decoded from one model's paragraphs.
// It only grows; a record whose id is taken is dropped, the first one stays.
import type { Diagram, Domain, ModelObject, Package, User } from "./records";
import type { FilterStyle, FontStyle, LineFillStyle, SymbolFontStyle } from "./styles";

export class ModelStore {
  /** Packages, model objects and diagrams share one id space. */
  readonly objects = new Map<number, ModelObject>();
  /**
   * Records with the id of nothing (0, an object the converter could not
   * number) after the first: each with the size of objects when it came,
   * so that the order of arrival can be told.
   */
  readonly unnumbered: [at: number, obj: ModelObject][] = [];
  readonly domains = new Map<number, Domain>();
  readonly users = new Map<number, User>();
  readonly fontStyles = new Map<number, FontStyle>();
  readonly symbolFontStyles = new Map<number, SymbolFontStyle>();
  readonly lineFillStyles = new Map<number, LineFillStyle>();
  readonly filterStyles = new Map<number, FilterStyle>();
  /** The first package decoded. */
  root?: Package;
  /** 0: objects are titled by name, 1: by code. */
  displayChoice = 0;

  /** Adds the record unless its id is taken; tells whether it was added. */
  add(obj: ModelObject): boolean {
    if (this.objects.has(obj.id)) return false;
    this.objects.set(obj.id, obj);
    return true;
  }

  get(id: number): ModelObject | undefined {
    return this.objects.get(id);
  }

  /** The object of a given kind, or nothing. */
  getKind<K extends ModelObject["kind"]>(id: number, kind: K): Extract<ModelObject, { kind: K }> | undefined {
    const o = this.objects.get(id);
    return o && o.kind === kind ? (o as Extract<ModelObject, { kind: K }>) : undefined;
  }

  package(id: number): Package | undefined {
    return this.getKind(id, "package");
  }

  diagram(id: number): Diagram | undefined {
    return this.getKind(id, "diagram");
  }

  /**
   * The target of a shortcut, looked up again when it was not known when
   * the shortcut arrived; any other object is its own target.
   */
  resolve(obj: ModelObject | undefined): ModelObject | undefined {
    if (!obj || obj.kind !== "shortcut") return obj;
    if (!obj.target) {
      const t = this.objects.get(obj.targetId);
      if (t && t !== obj) obj.target = t;
    }
    return obj.target;
  }
}
