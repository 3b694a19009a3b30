// Node looks drawn once into bitmaps and copied onto the canvas while nothing about them changes:
// text shaping, font switches and pin paths then cost one image copy per node and frame.
//
// A bitmap is found by its look key, which holds everything drawNode reads: the editor's config,
// zoom, pixel ratio, whether the node image is ready, selection, the hover within the node, the
// title and indicator, every visible pin's name, kind, storage, flags and value, the add-pin
// buttons, and where within a device pixel the node starts (so the copy lands on whole pixels
// and is never resampled). Anything new that changes how a node looks must
// either join the key in `lookKey` or be drawn over the node after its copy in the render pass.

import { VALUE_BOX, type NodeConfig } from "./config";
import { drawNode, shownTitle, VALUE_FONT, type NodeLook } from "./draw-node";
import { labelAnchorX, valueBoxRect, type NodeLayout, type PinSlot } from "./layout";
import type { RenderableNode, RenderablePin } from "./records";

/** Room around a node for the selection glow, in screen pixels. */
const GLOW_MARGIN = 12;
/** Past this many device pixels a node is drawn directly rather than kept. */
const MAX_BITMAP_PIXELS = 1 << 20;
/**
 * Past this many device pixels in all (128 MB), the bitmaps used longest ago are dropped, down to
 * those of the latest pass. Room for the looks of every wheel step between zoom 1 and 0.25 over a
 * thousand nodes, so that a return to a zoom (Home, a clamp, the way back) copies its looks again
 * instead of drawing them.
 */
const BUDGET_PIXELS = 1 << 25;
/**
 * Sub-pixel steps a node's position is rounded to. Fine, because text snaps to whole pixels
 * vertically: a coarse step would move some titles and labels a pixel from where direct drawing
 * puts them.
 */
const STEPS = 64;

interface Bitmap {
  readonly canvas: HTMLCanvasElement;
  /** Device pixels from the bitmap's corner to the whole-pixel part of the node's corner. */
  readonly originX: number;
  readonly originY: number;
  lastPass: number;
}

export class NodeBitmaps {
  private readonly bitmaps = new Map<string, Bitmap>();
  private readonly configKeys = new WeakMap<NodeConfig, string>();
  private pixels = 0;
  private pass = 0;
  private drawnThisPass = 0;

  /** Marks the start of a render pass. */
  beginPass(): void {
    this.pass++;
    this.drawnThisPass = 0;
  }

  /** Looks drawn since the start of the latest pass: what it cost beyond copying. */
  get lookDrawsInPass(): number {
    return this.drawnThisPass;
  }

  /**
   * Drops the bitmaps used longest ago while the cache is over its budget; those the pass just
   * drawn used stay.
   */
  endPass(): void {
    // The map holds bitmaps in the order of their last use: the oldest first.
    for (const [key, bitmap] of this.bitmaps) {
      if (this.pixels <= BUDGET_PIXELS || bitmap.lastPass === this.pass) return;
      this.bitmaps.delete(key);
      this.pixels -= bitmap.canvas.width * bitmap.canvas.height;
    }
  }

  /**
   * Copies the node's look onto the canvas, drawing it first when no bitmap holds it. The
   * context's transform is left as the identity. False when the node is too large to keep; the
   * caller then draws it directly.
   */
  blit(
    ctx: CanvasRenderingContext2D,
    node: RenderableNode,
    layout: NodeLayout<RenderablePin>,
    look: NodeLook,
    place: { readonly panX: number; readonly panY: number; readonly pixelRatio: number },
  ): boolean {
    const x = wholeAndStep((node.x * look.zoom + place.panX) * place.pixelRatio);
    const y = wholeAndStep((node.y * look.zoom + place.panY) * place.pixelRatio);
    const key = this.lookKey(node, layout, look, place.pixelRatio, x.step, y.step);
    let bitmap = this.bitmaps.get(key);
    if (!bitmap) {
      this.drawnThisPass++;
      const drawn = drawBitmap(node, layout, look, place.pixelRatio, x.step / STEPS, y.step / STEPS);
      if (!drawn) return false;
      bitmap = drawn;
      this.bitmaps.set(key, bitmap);
      this.pixels += bitmap.canvas.width * bitmap.canvas.height;
    } else if (bitmap.lastPass !== this.pass) {
      this.bitmaps.delete(key);
      this.bitmaps.set(key, bitmap);
    }
    bitmap.lastPass = this.pass;
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(bitmap.canvas, x.whole - bitmap.originX, y.whole - bitmap.originY);
    return true;
  }

  private lookKey(
    node: RenderableNode,
    layout: NodeLayout<RenderablePin>,
    look: NodeLook,
    pixelRatio: number,
    stepX: number,
    stepY: number,
  ): string {
    let configKey = this.configKeys.get(look.config);
    if (configKey === undefined) {
      configKey = JSON.stringify(look.config);
      this.configKeys.set(look.config, configKey);
    }
    const hover = look.hover ? text(look.hover.pinId) + look.hover.isOutput : "-";
    let key =
      `${configKey}${look.zoom},${pixelRatio},${stepX},${stepY},${look.image !== null},${look.selected},` +
      `${hover}${text(node.name)}${text(node.indicatorColor ?? "")}${layout.rect.width},${layout.rect.height}`;
    for (const slot of layout.inputs) key += pinKey(slot);
    key += "|";
    for (const slot of layout.outputs) key += pinKey(slot);
    for (const button of layout.addButtons) key += `+${button.isOutput},${button.center.y - layout.rect.top}`;
    return key;
  }
}

/** Text of user data, length first so that no text can run into the next part of a key. */
function text(value: string): string {
  return `${value.length}:${value}`;
}

function pinKey({ pin }: PinSlot<RenderablePin>): string {
  return (
    text(pin.id) +
    text(pin.name) +
    text(pin.type) +
    text(pin.storage ?? "") +
    text(pin.inputValue) +
    `${pin.readonly === true},${pin.switchValue},${pin.isConnected},${pin.hasInput};`
  );
}

/** Left and right ends of the node's ink in world units: texts may run past its sides. */
function inkSpan(
  ctx: CanvasRenderingContext2D,
  node: RenderableNode,
  layout: NodeLayout<RenderablePin>,
  look: NodeLook,
): { left: number; right: number } {
  const { left, width } = layout.rect;
  let low = left;
  let high = left + width;
  const title = ctx.measureText(shownTitle(ctx, node.name, width, look.config)).width;
  low = Math.min(low, left + width / 2 - title / 2);
  high = Math.max(high, left + width / 2 + title / 2);
  ctx.font = VALUE_FONT;
  for (const slot of [...layout.inputs, ...layout.outputs]) {
    if (slot.pin.name !== "") {
      const anchor = labelAnchorX(slot, look.config);
      const label = look.measure(slot.pin.name);
      low = Math.min(low, slot.isOutput ? anchor - label : anchor);
      high = Math.max(high, slot.isOutput ? anchor : anchor + label);
    }
    const box = valueBoxRect(slot, look.config, look.measure);
    if (box && slot.pin.inputValue !== "")
      high = Math.max(high, box.left + VALUE_BOX.textInset + ctx.measureText(slot.pin.inputValue).width);
  }
  return { left: low, right: high };
}

/** A device coordinate as whole pixels and sub-pixel steps. */
function wholeAndStep(pixels: number): { whole: number; step: number } {
  const steps = Math.round(pixels * STEPS);
  const whole = Math.floor(steps / STEPS);
  return { whole, step: steps - whole * STEPS };
}

function drawBitmap(
  node: RenderableNode,
  layout: NodeLayout<RenderablePin>,
  look: NodeLook,
  pixelRatio: number,
  shiftX: number,
  shiftY: number,
): Bitmap | null {
  const canvas = document.createElement("canvas");
  const ctx = canvas.getContext("2d");
  if (!ctx) return null;
  const scale = look.zoom * pixelRatio;
  const { left, top, height } = layout.rect;
  const span = inkSpan(ctx, node, layout, look);
  const margin = Math.ceil(GLOW_MARGIN * pixelRatio);
  const originX = margin + Math.ceil((left - span.left) * scale);
  const originY = margin;
  const width = originX + Math.ceil((span.right - left) * scale) + margin + 1;
  const bitmapHeight = originY + Math.ceil(height * scale) + margin + 1;
  if (width * bitmapHeight > MAX_BITMAP_PIXELS) return null;
  canvas.width = width;
  canvas.height = bitmapHeight;
  ctx.setTransform(scale, 0, 0, scale, originX + shiftX - left * scale, originY + shiftY - top * scale);
  drawNode(ctx, node, layout, look);
  return { canvas, originX, originY, lastPass: 0 };
}
