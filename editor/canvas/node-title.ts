// A node's title as drawn: its name when it fits between the node's corner marks (the task-type
// dot on the left, the output picture on the right of a task), else cut with "…". The whole name
// is the canvas's hover text over a node whose title is cut.

import type { NodeConfig } from "./config";

/** Width of a text in the title font, in world units. */
export type MeasureTitle = (text: string) => number;

/** Space kept at each side of the title: clear of the indicator dot and the task's picture. */
const SIDE_WITH_MARKS = 44;
const SIDE_PLAIN = 10;
const ELLIPSIS = "…";

/** The title's room on a node of this width. */
export function titleRoom(nodeWidth: number, config: NodeConfig): number {
  return nodeWidth - 2 * (config.showIndicator ? SIDE_WITH_MARKS : SIDE_PLAIN);
}

/** The name, or its longest beginning that fits with "…" after it (whole characters only). */
export function fitTitle(name: string, room: number, measure: MeasureTitle): string {
  if (measure(name) <= room) return name;
  const characters = [...name];
  let low = 0;
  let high = characters.length;
  // The longest cut that fits: measures grow with the cut, so halve the range.
  while (low < high) {
    const middle = Math.ceil((low + high) / 2);
    if (measure(characters.slice(0, middle).join("").trimEnd() + ELLIPSIS) <= room) low = middle;
    else high = middle - 1;
  }
  return characters.slice(0, low).join("").trimEnd() + ELLIPSIS;
}
