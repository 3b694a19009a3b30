// Items are dragged only after the button has been held for 150 ms, so a short click still
// toggles or selects them.

import type { DragManager } from "../../canvas/drag/drag-manager";
import type { createNodePreview } from "../../canvas/drag/node-preview";
import { ITEM_CONTROLS } from "./item-parts";

const HOLD_MS = 150;

/** What a panel drag carries to a node-graph canvas. */
export type PanelDragItem =
  | { type: "variable"; payload: { id: string; name: string; type: string; heap: string } }
  | { type: "saved_subgraph"; payload: { id: string; name: string; subgraphType: string } };

/** The page's drag manager and node preview, as the panel uses them. */
export interface PanelDrag {
  startDrag: DragManager["startDrag"];
  nodePreview: typeof createNodePreview;
}

/** What a held item drags: its item and its preview's title and output, or nothing to drag. */
export type HeldDrag = () => { item: PanelDragItem; title: string; outputName: string } | null;

export function holdToDrag(
  element: HTMLElement,
  drag: PanelDrag,
  image: HTMLImageElement,
  what: HeldDrag,
): void {
  element.addEventListener("mousedown", (press) => {
    if (press.button !== 0 || (press.target as Element).closest(ITEM_CONTROLS)) return;
    press.preventDefault();
    const timer = setTimeout(() => {
      window.removeEventListener("mouseup", cancel);
      const held = what();
      if (!held) return;
      drag.startDrag(press, held.item, drag.nodePreview(held.title, held.outputName, image));
      element.classList.add("dragging");
      window.addEventListener("mouseup", () => element.classList.remove("dragging"), { once: true });
    }, HOLD_MS);
    // A release anywhere before the time is up is a click, not a drag.
    const cancel = () => clearTimeout(timer);
    window.addEventListener("mouseup", cancel, { once: true });
  });
}
