// The page-wide drag manager: one drag at a time, from any panel onto registered drop zones. The
// preview follows the pointer in one of three states: valid, invalid or hidden.

import { screenPoint, type ScreenPoint } from "../coords";
import { isShown } from "../shown";

export interface DragItem {
  readonly type: string;
  readonly payload: unknown;
}

export interface DropZone {
  readonly element: HTMLElement;
  /** Receives the item and the drop point relative to the element's top-left corner. */
  onDrop(item: DragItem, at: ScreenPoint): void;
  canDrop?(item: DragItem): boolean;
  /** Scale of the preview over this zone. */
  getZoom?(): number;
}

const PREVIEW = "quib-drag-preview";
const HIDDEN = "quib-drag-hidden";
const INVALID = "quib-drag-invalid";
const TARGET = "quib-drop-target";

export class DragManager {
  private readonly dropZones: DropZone[] = [];
  private dragData: DragItem | null = null;
  private dragPreview: HTMLElement | null = null;
  private currentDropZone: DropZone | null = null;
  private restoreStyle = { userSelect: "", cursor: "" };

  get isDragging(): boolean {
    return this.dragData !== null;
  }

  registerDropZone(zone: DropZone): void {
    if (!this.dropZones.includes(zone)) this.dropZones.push(zone);
  }

  unregisterDropZone(zone: DropZone): void {
    const index = this.dropZones.indexOf(zone);
    if (index >= 0) this.dropZones.splice(index, 1);
    if (this.currentDropZone === zone) this.setCurrentZone(null);
  }

  startDrag(event: MouseEvent, item: DragItem, preview: HTMLElement): void {
    if (this.isDragging) return;
    this.dragData = item;
    this.dragPreview = preview;
    preview.classList.add(PREVIEW, HIDDEN);
    this.place(event);
    document.body.append(preview);
    document.addEventListener("mousemove", this.onMove);
    document.addEventListener("mouseup", this.onRelease);
    document.addEventListener("keydown", this.onKey);
    const style = document.body.style;
    this.restoreStyle = { userSelect: style.userSelect, cursor: style.cursor };
    style.userSelect = "none";
    style.cursor = "grabbing";
  }

  endDrag(): void {
    if (!this.isDragging) return;
    this.dragData = null;
    this.dragPreview?.remove();
    this.dragPreview = null;
    this.setCurrentZone(null);
    document.removeEventListener("mousemove", this.onMove);
    document.removeEventListener("mouseup", this.onRelease);
    document.removeEventListener("keydown", this.onKey);
    document.body.style.userSelect = this.restoreStyle.userSelect;
    document.body.style.cursor = this.restoreStyle.cursor;
  }

  /** The first registered zone, shown on screen, whose rectangle holds the point (edges included). */
  zoneAt(x: number, y: number): DropZone | null {
    for (const zone of this.dropZones) {
      const rect = zone.element.getBoundingClientRect();
      if (x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom && isShown(zone.element))
        return zone;
    }
    return null;
  }

  private accepts(zone: DropZone, item: DragItem): boolean {
    return zone.canDrop ? zone.canDrop(item) : true;
  }

  private readonly onMove = (event: MouseEvent): void => {
    const preview = this.dragPreview;
    if (!preview || !this.dragData) return;
    const zone = this.zoneAt(event.clientX, event.clientY);
    if (zone !== this.currentDropZone) {
      this.setCurrentZone(zone);
      if (zone && this.accepts(zone, this.dragData)) {
        zone.element.classList.add(TARGET);
        preview.classList.remove(INVALID, HIDDEN);
      } else if (zone) {
        preview.classList.add(INVALID);
        preview.classList.remove(HIDDEN);
      } else {
        preview.classList.add(HIDDEN);
        preview.classList.remove(INVALID);
      }
    }
    this.place(event);
  };

  private readonly onRelease = (event: MouseEvent): void => {
    const item = this.dragData;
    const zone = this.zoneAt(event.clientX, event.clientY);
    this.endDrag();
    if (zone && item && this.accepts(zone, item)) {
      const rect = zone.element.getBoundingClientRect();
      zone.onDrop(item, screenPoint(event.clientX - rect.left, event.clientY - rect.top));
    }
  };

  private readonly onKey = (event: KeyboardEvent): void => {
    if (event.key === "Escape") this.endDrag();
  };

  private setCurrentZone(zone: DropZone | null): void {
    this.currentDropZone?.element.classList.remove(TARGET);
    this.currentDropZone = zone;
  }

  /** Centred on the pointer, at the current zone's scale. */
  private place(event: MouseEvent): void {
    if (!this.dragPreview) return;
    const scale = this.currentDropZone?.getZoom?.() ?? 1;
    const style = this.dragPreview.style;
    style.left = `${event.clientX}px`;
    style.top = `${event.clientY}px`;
    style.transform = `translate(-50%, -50%) scale(${scale})`;
  }
}

/** The one drag manager of the page. */
export const dragManager = new DragManager();
