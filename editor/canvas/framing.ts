// Views that put a set of nodes on show: the nodes' bounding box fitted into the canvas with a
// margin, never enlarged past zoom 1, and centred.

import { MIN_ZOOM, type ViewTransform, type WorldRect } from "./coords";

/** Space kept free around the framed nodes, in screen pixels. */
export const FRAME_MARGIN = 40;

export function boundsOf(boxes: readonly WorldRect[]): WorldRect | null {
  if (boxes.length === 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const box of boxes) {
    left = Math.min(left, box.left);
    top = Math.min(top, box.top);
    right = Math.max(right, box.left + box.width);
    bottom = Math.max(bottom, box.top + box.height);
  }
  return { left, top, width: right - left, height: bottom - top };
}

/** The view that shows `bounds` whole in a canvas of the given layout size. */
export function framingView(bounds: WorldRect, width: number, height: number): ViewTransform {
  const room = (size: number) => Math.max(1, size - 2 * FRAME_MARGIN);
  const fit = Math.min(room(width) / Math.max(1, bounds.width), room(height) / Math.max(1, bounds.height));
  const zoom = Math.max(MIN_ZOOM, Math.min(1, fit));
  return {
    zoom,
    panX: width / 2 - (bounds.left + bounds.width / 2) * zoom,
    panY: height / 2 - (bounds.top + bounds.height / 2) * zoom,
  };
}
