// Frames answered from pixels already drawn instead of a full pass. A frame drawn at one view is
// placed where its pixels lie at another: a pan moves the canvas onto itself, a wheel step shows
// the last sharp frame scaled until the wheel rests, and a drag copies the graph without the
// dragged nodes from a kept picture before drawing them over it.

import type { ViewTransform } from "./coords";

/** A view and the canvas it was drawn on, in device pixels. */
export interface FrameView {
  readonly zoom: number;
  readonly panX: number;
  readonly panY: number;
  readonly width: number;
  readonly height: number;
  readonly pixelRatio: number;
}

/** A part of the canvas in device pixels. */
export interface DeviceArea {
  readonly left: number;
  readonly top: number;
  readonly width: number;
  readonly height: number;
}

export function sameCanvas(a: FrameView, b: FrameView): boolean {
  return a.width === b.width && a.height === b.height && a.pixelRatio === b.pixelRatio;
}

export function sameView(a: FrameView, b: FrameView): boolean {
  return sameCanvas(a, b) && a.zoom === b.zoom && a.panX === b.panX && a.panY === b.panY;
}

/**
 * Draws `source`, a frame drawn at `from`, where its pixels lie at `to`, replacing what the
 * canvas held (within `area` when given; elsewhere nothing changes). Uncovered parts are left
 * clear. At the same zoom and a pan of whole device pixels no pixel is resampled.
 */
export function placeFrame(
  ctx: CanvasRenderingContext2D,
  source: CanvasImageSource,
  from: FrameView,
  to: ViewTransform,
  area?: DeviceArea,
): void {
  const scale = to.zoom / from.zoom;
  const ratio = from.pixelRatio;
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  if (area) {
    ctx.beginPath();
    ctx.rect(area.left, area.top, area.width, area.height);
    ctx.clip();
  }
  ctx.globalCompositeOperation = "copy";
  // A scaled frame stands in only until the sharp one is drawn: the nearest pixel is cheaper
  // than filtering, which in a software canvas costs more than the copy itself.
  ctx.imageSmoothingEnabled = false;
  ctx.setTransform(
    scale,
    0,
    0,
    scale,
    ratio * (to.panX - scale * from.panX),
    ratio * (to.panY - scale * from.panY),
  );
  ctx.drawImage(source, 0, 0);
  ctx.restore();
}

/** A canvas-sized picture kept between frames, with the view it shows and what it holds. */
export class KeptPicture {
  private canvas: HTMLCanvasElement | null = null;
  private held: { readonly view: FrameView; readonly content: string } | null = null;

  /** The picture when it holds `content` drawn on a canvas like `view`'s, else null. */
  holding(content: string, view: FrameView): { picture: HTMLCanvasElement; view: FrameView } | null {
    const held = this.held;
    if (!held || !this.canvas || held.content !== content || !sameCanvas(held.view, view)) return null;
    return { picture: this.canvas, view: held.view };
  }

  /** A cleared context to draw `content` at `view` into, or null when none can be had. */
  begin(content: string, view: FrameView): CanvasRenderingContext2D | null {
    this.held = null;
    // A hidden editor's canvas is 0×0, and copying a 0×0 picture throws.
    if (view.width === 0 || view.height === 0) return null;
    const canvas = (this.canvas ??= document.createElement("canvas"));
    const ctx = canvas.getContext("2d");
    if (!ctx) return null;
    if (canvas.width !== view.width || canvas.height !== view.height) {
      canvas.width = view.width;
      canvas.height = view.height;
    } else {
      ctx.setTransform(1, 0, 0, 1, 0, 0);
      ctx.clearRect(0, 0, view.width, view.height);
    }
    this.held = { view, content };
    return ctx;
  }

  /** Keeps a copy of what the canvas shows at `view`. */
  capture(canvas: HTMLCanvasElement, view: FrameView, content: string): void {
    const ctx = this.begin(content, view);
    if (ctx) placeFrame(ctx, canvas, view, view);
  }

  /** Lets the picture go stale: the graph or its looks changed. */
  forget(): void {
    this.held = null;
  }
}
