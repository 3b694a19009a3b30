// The settled wires kept as a picture the size of the canvas. Once a pass shows the same wires,
// view and canvas as the pass before it, they are drawn into the picture, and the passes that
// follow (hovering, selecting, anything that moves no wire) copy it in place of clearing the
// canvas and stroking every wire. While wires keep changing (a drag, a pan, a zoom) they are
// stroked straight onto the canvas, as no picture would be copied twice.

import type { WorldRect } from "./coords";
import { Pen } from "./pen";
import { WireBatch } from "./wire-bands";

/** Numbers per wire in a wire list: start x, start y, end x, end y, and 1 for execution wires. */
export const WIRE_STRIDE = 5;

export interface WireScene {
  readonly ctx: CanvasRenderingContext2D;
  /** Layout size of the canvas. */
  readonly width: number;
  readonly height: number;
  readonly pixelRatio: number;
  readonly zoom: number;
  readonly panX: number;
  readonly panY: number;
  readonly visible: WorldRect;
  /** WIRE_STRIDE numbers per wire, in drawing order. */
  readonly wires: readonly number[];
}

/** Clears the canvas and strokes the wires; the context is left with the world transform. */
export function drawWires(scene: WireScene, pen: Pen): void {
  const { ctx, pixelRatio: ratio } = scene;
  ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
  ctx.clearRect(0, 0, scene.width, scene.height);
  strokeWires(scene, pen);
}

/** Strokes the wires over what the canvas holds; the context is left with the world transform. */
export function strokeWires(scene: WireScene, pen: Pen): void {
  const { ctx, pixelRatio: ratio, zoom, wires } = scene;
  ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * scene.panX, ratio * scene.panY);
  const batch = new WireBatch(scene.visible, zoom);
  for (let at = 0; at < wires.length; at += WIRE_STRIDE)
    batch.add(wires[at]!, wires[at + 1]!, wires[at + 2]!, wires[at + 3]!, wires[at + 4] === 1);
  batch.stroke(pen);
}

export class WireLayer {
  private picture: HTMLCanvasElement | null = null;
  /** The scene of the previous pass, as numbers: view and canvas first, then the wires. */
  private previous = new Float64Array(0);
  /** Whether the picture holds the previous pass's scene. */
  private pictured = false;

  /** Draws the scene's wires like drawWires, from the picture where it can. */
  paint(scene: WireScene, pen: Pen): void {
    const { ctx } = scene;
    const repeated = this.sameAsPrevious(scene);
    // A hidden slate's canvas is 0×0, and copying a 0×0 picture throws.
    if (!repeated || ctx.canvas.width === 0 || ctx.canvas.height === 0) {
      this.remember(scene);
      this.pictured = false;
      drawWires(scene, pen);
      return;
    }
    if (!this.pictured) {
      const picture = (this.picture ??= document.createElement("canvas"));
      if (picture.width !== ctx.canvas.width || picture.height !== ctx.canvas.height) {
        picture.width = ctx.canvas.width;
        picture.height = ctx.canvas.height;
      }
      const pictureCtx = picture.getContext("2d");
      if (!pictureCtx) {
        drawWires(scene, pen);
        return;
      }
      drawWires({ ...scene, ctx: pictureCtx }, new Pen(pictureCtx));
      this.pictured = true;
    }
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.globalCompositeOperation = "copy";
    ctx.drawImage(this.picture!, 0, 0);
    ctx.globalCompositeOperation = "source-over";
    const { pixelRatio: ratio, zoom } = scene;
    ctx.setTransform(ratio * zoom, 0, 0, ratio * zoom, ratio * scene.panX, ratio * scene.panY);
  }

  private sameAsPrevious(scene: WireScene): boolean {
    const previous = this.previous;
    const { wires } = scene;
    if (previous.length !== HEADER + wires.length) return false;
    const header = headerOf(scene);
    for (let i = 0; i < HEADER; i++) if (previous[i] !== header[i]) return false;
    for (let i = 0; i < wires.length; i++) if (previous[HEADER + i] !== wires[i]) return false;
    return true;
  }

  private remember(scene: WireScene): void {
    const { wires } = scene;
    if (this.previous.length !== HEADER + wires.length)
      this.previous = new Float64Array(HEADER + wires.length);
    this.previous.set(headerOf(scene));
    this.previous.set(wires, HEADER);
  }
}

const HEADER = 6;

function headerOf(scene: WireScene): number[] {
  return [
    scene.ctx.canvas.width,
    scene.ctx.canvas.height,
    scene.pixelRatio,
    scene.zoom,
    scene.panX,
    scene.panY,
  ];
}
