// The detail dialogs, the list dialog and the jump to a symbol, wired to
// the events that the diagram view, the tree and the search raise.
import type { ModelObject } from "../decode/records";
import type { DetailEvent } from "../shared/events";
import type { ViewContext } from "./context";
import { HIDE_FOR_GOTO } from "./context";
import type { DetailDialog } from "./detail";
import { EntityDialog } from "./entity";
import { FreeTextDialog, type FreeShapeLike } from "./freetext";
import { InheritanceDialog, InheritanceLinkDialog, TraceLinkDialog } from "./inheritance";
import { NOT_OF_KIND } from "./labels";
import { RelationshipDialog, ReferenceDialog, ViewReferenceDialog } from "./links";
import { ListDialog, type ListKind } from "./list";
import type { Listed } from "./members";
import { ModelDialog } from "./model";
import { DomainDialog, SequenceDialog, UserDialog } from "./owned";
import { PackageDialog } from "./package";
import { addDialogStyle } from "./style";
import { TableDialog } from "./table";
import { ProcedureDialog, ViewDialog } from "./view";

/**
 * Closes the search, entity, table and list dialogs, then reveals and shows
 * the symbol; without a symbol id (a link's symbol) the diagram alone.
 */
export function gotoSymbol(ctx: ViewContext, diagramId: number, symbolId?: number): void {
  ctx.page.bus.send(HIDE_FOR_GOTO);
  if (symbolId === undefined) ctx.page.bus.post("sdgmt", diagramId);
  else ctx.page.bus.post("sdgmt", diagramId, symbolId);
}

/** Opens the detail dialog of any listed object. */
export function openDetail(ctx: ViewContext, obj: Listed): void {
  ctx.page.bus.post("showobj", obj);
}

export interface Dialogs {
  entity: EntityDialog;
  table: TableDialog;
  list: ListDialog;
  /** The list dialog of a package's tables (kind 1), entities (kind 2) or other objects (see ListKind). */
  showList(kind: number, packageId: number): void;
  /** Closes the dialogs in the way and shows the symbol in its diagram. */
  goto(diagramId: number, symbolId: number): void;
  /** The object whose detail dialog was presented last of those shown. */
  opened(): ModelObject | undefined;
  /** Shows the detail dialog of an object; false for a kind without one. */
  present(obj: ModelObject): boolean;
  /** Hides every detail dialog of an object. */
  hideDetails(): void;
}

export function installDialogs(ctx: ViewContext): Dialogs {
  addDialogStyle(document);
  const { bus, msgbox } = ctx.page;
  const store = ctx.store;
  const byKind = new Map<string, DetailDialog<ModelObject>>();

  const detail = <K extends ModelObject["kind"], D extends DetailDialog<Extract<ModelObject, { kind: K }>>>(
    event: DetailEvent,
    kind: K,
    dialog: D,
  ): D => {
    bus.on(event, (id: number) => {
      const obj = typeof id === "number" ? store.getKind(id, kind) : undefined;
      if (!obj) msgbox.show(NOT_OF_KIND);
      else dialog.present(obj);
    });
    byKind.set(kind, dialog as unknown as DetailDialog<ModelObject>);
    return dialog;
  };
  const entity = detail("showent", "entity", new EntityDialog(ctx));
  const table = detail("showtable", "table", new TableDialog(ctx));
  detail("showview", "view", new ViewDialog(ctx));
  detail("showproc", "procedure", new ProcedureDialog(ctx));
  detail("showpckg", "package", new PackageDialog(ctx));
  detail("showrela", "relationship", new RelationshipDialog(ctx));
  detail("showref", "reference", new ReferenceDialog(ctx));
  detail("showvref", "vreference", new ViewReferenceDialog(ctx));
  detail("showseq", "sequence", new SequenceDialog(ctx));
  detail("showinh", "inheritance", new InheritanceDialog(ctx));
  detail("showinhlink", "inheritanceLink", new InheritanceLinkDialog(ctx));
  detail("showtrace", "traceLink", new TraceLinkDialog(ctx));
  // Domains, users and the model are no objects of the store's id space: the address never names them.
  const unnamed: DetailDialog<unknown>[] = [];
  const byOwnId = <T>(event: "showdomain" | "showuser", map: Map<number, T>, dialog: DetailDialog<T>) => {
    bus.on(event, (id: number) => {
      const obj = typeof id === "number" ? map.get(id) : undefined;
      if (!obj) msgbox.show(NOT_OF_KIND);
      else dialog.present(obj);
    });
    unnamed.push(dialog as DetailDialog<unknown>);
  };
  const domain = new DomainDialog(ctx);
  const user = new UserDialog(ctx);
  byOwnId("showdomain", store.domains, domain);
  byOwnId("showuser", store.users, user);
  const model = new ModelDialog(ctx);
  unnamed.push(model as DetailDialog<unknown>);
  bus.on("showmodel", () => {
    if (store.root) model.present(store.root);
  });
  bus.on("showobj", (obj: Listed) => {
    if (obj.kind === "domain") domain.present(obj);
    else if (obj.kind === "user") user.present(obj);
    else byKind.get(obj.kind)?.present(obj);
  });
  const free = new FreeTextDialog(ctx);
  bus.on("showfpr", (shape: FreeShapeLike) => {
    if (shape && typeof shape === "object") free.present(shape);
  });

  const goto = (diagramId: number, symbolId: number) => gotoSymbol(ctx, diagramId, symbolId);
  const list = new ListDialog(
    ctx,
    (obj) => openDetail(ctx, obj),
    (l) => (l.link ? gotoSymbol(ctx, l.diagramId) : goto(l.diagramId, l.symbolId)),
  );
  for (const d of [entity, table, list]) bus.on(HIDE_FOR_GOTO, () => d.hide());

  // The page's mark-up may pass the numbers as texts.
  const showList = (kind: number, packageId: number) => list.showList(Number(kind) as ListKind, Number(packageId));
  const opened = () => {
    let top: DetailDialog<ModelObject> | undefined;
    for (const d of byKind.values()) if (d.shown && (!top || d.presentedAt > top.presentedAt)) top = d;
    return top?.current;
  };
  const present = (obj: ModelObject) => {
    const d = byKind.get(obj.kind);
    d?.present(obj);
    return !!d;
  };
  const hideDetails = () => {
    for (const d of byKind.values()) d.hide();
    for (const d of unnamed) d.hide();
  };
  return {
    entity,
    table,
    list,
    showList,
    goto: (diagramId, symbolId) => goto(Number(diagramId), Number(symbolId)),
    opened,
    present,
    hideDetails,
  };
}
