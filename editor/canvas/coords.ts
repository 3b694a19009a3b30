// The three coordinate spaces of an editor. World units are where nodes live; screen pixels are
// layout pixels from the canvas's top-left corner; viewport pixels are the page's client
// coordinates (overlays and pointer events). The brands keep them from being mixed up.

declare const space: unique symbol;

export type WorldPoint = { readonly x: number; readonly y: number; readonly [space]: "world" };
export type ScreenPoint = { readonly x: number; readonly y: number; readonly [space]: "screen" };
export type ViewportPoint = { readonly x: number; readonly y: number; readonly [space]: "viewport" };

export const worldPoint = (x: number, y: number) => ({ x, y }) as WorldPoint;
export const screenPoint = (x: number, y: number) => ({ x, y }) as ScreenPoint;
export const viewportPoint = (x: number, y: number) => ({ x, y }) as ViewportPoint;

/** An axis-aligned rectangle in world units; edges count as inside. */
export interface WorldRect {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

export function rectContains(rect: WorldRect, p: WorldPoint): boolean {
  return (
    p.x >= rect.left && p.x <= rect.left + rect.width && p.y >= rect.top && p.y <= rect.top + rect.height
  );
}

export function rectsOverlap(a: WorldRect, b: WorldRect): boolean {
  return (
    a.left <= b.left + b.width &&
    b.left <= a.left + a.width &&
    a.top <= b.top + b.height &&
    b.top <= a.top + a.height
  );
}

export function withinDistance(a: WorldPoint, b: WorldPoint, distance: number): boolean {
  const dx = a.x - b.x;
  const dy = a.y - b.y;
  return dx * dx + dy * dy <= distance * distance;
}

/** The view transform: screen = world × zoom + pan. */
export interface ViewTransform {
  zoom: number;
  panX: number;
  panY: number;
}

export function worldToScreen(view: ViewTransform, p: WorldPoint): ScreenPoint {
  return screenPoint(p.x * view.zoom + view.panX, p.y * view.zoom + view.panY);
}

export function screenToWorld(view: ViewTransform, p: ScreenPoint): WorldPoint {
  return worldPoint((p.x - view.panX) / view.zoom, (p.y - view.panY) / view.zoom);
}

export const MIN_ZOOM = 0.25;
export const MAX_ZOOM = 4;

/**
 * One wheel step about the pointer: 0.9 for a positive vertical delta, else 1.1, clamped; the
 * world point under the pointer stays there. At a clamp the view is returned unchanged.
 */
export function zoomStep(view: ViewTransform, pointer: ScreenPoint, deltaY: number): ViewTransform {
  return zoomBy(view, pointer, wheelStepFactor(deltaY));
}

/** One wheel notch's zoom factor: 0.9 for a positive vertical delta (towards the user), else 1.1. */
export function wheelStepFactor(deltaY: number): number {
  return deltaY > 0 ? 0.9 : 1.1;
}

/** Zoom times `factor` about the pointer, clamped; at a clamp the view is returned unchanged. */
export function zoomBy(view: ViewTransform, pointer: ScreenPoint, factor: number): ViewTransform {
  const zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, view.zoom * factor));
  if (zoom === view.zoom) return view;
  const anchor = screenToWorld(view, pointer);
  return { zoom, panX: pointer.x - anchor.x * zoom, panY: pointer.y - anchor.y * zoom };
}
