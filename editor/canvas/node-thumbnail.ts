// A small picture in a node's top-right corner (on the task graph, a GPU task's output). It is
// drawn over the node after the node's kept look is copied, so a picture that changes never
// makes the look cache draw the node again.

import type { WorldRect } from "./coords";
import { fitInside } from "./fit";
import type { Pen } from "./pen";

/** Side of the picture and its distance from the node's top and right edges, in world units. */
export const THUMBNAIL_SIDE = 36;
export const THUMBNAIL_INSET = 6;

/** The picture's place on a node, in world units. */
export function thumbnailRect(node: WorldRect): WorldRect {
  return {
    left: node.left + node.width - THUMBNAIL_INSET - THUMBNAIL_SIDE,
    top: node.top + THUMBNAIL_INSET,
    width: THUMBNAIL_SIDE,
    height: THUMBNAIL_SIDE,
  };
}

/** A canvas's, bitmap's or image's own size; other sources fill the square. */
function sizeOf(image: CanvasImageSource, square: WorldRect): { width: number; height: number } {
  const { width, height } = image as { width?: unknown; height?: unknown };
  return typeof width === "number" && typeof height === "number" ? { width, height } : square;
}

/**
 * Draws the picture in its square with its own proportions, centred against the square's top;
 * the context holds the world transform.
 */
export function drawNodeThumbnail(pen: Pen, image: CanvasImageSource, node: WorldRect, zoom: number): void {
  const square = thumbnailRect(node);
  const { width, height } = fitInside(square, sizeOf(image, square));
  const left = square.left + (square.width - width) / 2;
  const top = square.top;
  pen.ctx.drawImage(image, left, top, width, height);
  pen.strokeStyle("rgba(255, 255, 255, 0.3)");
  pen.lineWidth(1 / zoom);
  pen.ctx.strokeRect(left, top, width, height);
}
