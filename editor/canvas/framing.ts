// Views that put a set of nodes on show: the nodes' bounding box fitted into the canvas, or into
// the part of it that panels laid over the canvas leave free, with a margin, never enlarged past
// zoom 1, and centred there.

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

/** A rectangle in screen pixels: layout pixels from the canvas's top-left corner. */
export interface ScreenArea {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

/** The view that shows `bounds` whole in the given area of the canvas. */
export function framingView(bounds: WorldRect, area: ScreenArea): ViewTransform {
  const room = (size: number) => Math.max(1, size - 2 * FRAME_MARGIN);
  const fit = Math.min(
    room(area.width) / Math.max(1, bounds.width),
    room(area.height) / Math.max(1, bounds.height),
  );
  const zoom = Math.max(MIN_ZOOM, Math.min(1, fit));
  return {
    zoom,
    panX: area.left + area.width / 2 - (bounds.left + bounds.width / 2) * zoom,
    panY: area.top + area.height / 2 - (bounds.top + bounds.height / 2) * zoom,
  };
}

/**
 * The view that shows `bounds` in a canvas of the given size, clear of the covered areas: in the
 * whole canvas when nothing covers it, else in the free band beside, above, below or left of
 * the covers that shows the nodes largest (the larger band when they show as large in both).
 */
export function framingViewBeside(
  bounds: WorldRect,
  canvas: { readonly width: number; readonly height: number },
  covers: readonly ScreenArea[],
): ViewTransform {
  const whole = { left: 0, top: 0, width: canvas.width, height: canvas.height };
  const cover = coverBounds(covers, whole);
  if (!cover) return framingView(bounds, whole);
  const right = cover.left + cover.width;
  const bottom = cover.top + cover.height;
  const bands: ScreenArea[] = [
    { left: 0, top: 0, width: cover.left, height: canvas.height },
    { left: right, top: 0, width: canvas.width - right, height: canvas.height },
    { left: 0, top: 0, width: canvas.width, height: cover.top },
    { left: 0, top: bottom, width: canvas.width, height: canvas.height - bottom },
  ].filter((band) => band.width > 2 * FRAME_MARGIN && band.height > 2 * FRAME_MARGIN);
  let best: { view: ViewTransform; size: number } | null = null;
  for (const band of bands) {
    const view = framingView(bounds, band);
    const size = band.width * band.height;
    if (!best || view.zoom > best.view.zoom || (view.zoom === best.view.zoom && size > best.size)) {
      best = { view, size };
    }
  }
  return best?.view ?? framingView(bounds, whole);
}

/** The part of the canvas the covers take together, or null when they take none of it. */
function coverBounds(covers: readonly ScreenArea[], canvas: ScreenArea): ScreenArea | null {
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const cover of covers) {
    left = Math.min(left, Math.max(canvas.left, cover.left));
    top = Math.min(top, Math.max(canvas.top, cover.top));
    right = Math.max(right, Math.min(canvas.width, cover.left + cover.width));
    bottom = Math.max(bottom, Math.min(canvas.height, cover.top + cover.height));
  }
  return right > left && bottom > top ? { left, top, width: right - left, height: bottom - top } : null;
}
