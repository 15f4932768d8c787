// Names of the store's objects for the page's address: kind and plain
// code, with the package's code when the code repeats among the objects of
// that kind, and the object a name leads to.
import type { ModelObject, Package } from "../decode/records";
import type { ModelStore } from "../decode/store";
import type { ObjectName } from "../shared/address";
import { toPlain } from "../shared/escape";

function hasPid(o: ModelObject): o is Extract<ModelObject, { pid: number }> {
  return "pid" in o && typeof o.pid === "number";
}

export class ObjectNames {
  /** kind, line feed, plain code → the objects of that kind and code, in id order. */
  private byCode = new Map<string, ModelObject[]>();
  private diagramPackage = new Map<number, Package>();
  /** The store's size when the maps were made: the store only grows. */
  private indexed = -1;

  constructor(private readonly store: ModelStore) {}

  private index(): void {
    if (this.indexed === this.store.objects.size) return;
    this.indexed = this.store.objects.size;
    this.byCode.clear();
    this.diagramPackage.clear();
    for (const o of this.store.objects.values()) {
      if (o.kind === "package") for (const d of o.diagrams) if (!this.diagramPackage.has(d.id)) this.diagramPackage.set(d.id, o);
      if (!("code" in o)) continue;
      const code = toPlain(o.code);
      if (code === "") continue;
      const key = o.kind + "\n" + code;
      const list = this.byCode.get(key);
      if (list) list.push(o);
      else this.byCode.set(key, [o]);
    }
  }

  packageOf(o: ModelObject): Package | undefined {
    if (o.kind === "diagram") {
      this.index();
      return this.diagramPackage.get(o.id);
    }
    return hasPid(o) ? this.store.package(o.pid) : undefined;
  }

  private packageCode(o: ModelObject): string | undefined {
    const p = this.packageOf(o);
    return p ? toPlain(p.code) : undefined;
  }

  /** The name of an object (a shortcut's target for a shortcut); none for objects without a code. */
  nameOf(obj: ModelObject | undefined): ObjectName | undefined {
    const o = this.store.resolve(obj);
    if (!o || !("code" in o)) return undefined;
    const code = toPlain(o.code);
    if (code === "") return undefined;
    this.index();
    const same = this.byCode.get(o.kind + "\n" + code) ?? [];
    const pkg = same.length > 1 ? this.packageCode(o) : undefined;
    return pkg !== undefined && pkg !== "" ? { kind: o.kind, code, pkg } : { kind: o.kind, code };
  }

  /**
   * The object a name leads to: the one in the named package, else the only
   * one of that kind and code (it may have moved), else the first.
   */
  find(name: ObjectName | undefined): ModelObject | undefined {
    if (!name) return undefined;
    this.index();
    const same = this.byCode.get(name.kind + "\n" + name.code) ?? [];
    if (name.pkg === undefined || same.length <= 1) return same[0];
    return same.find((o) => this.packageCode(o) === name.pkg) ?? same[0];
  }
}
