// A node its owner reports a problem for (a shader line it wrote does not compile) carries a red
// mark in its top-left corner, and the problem's message is the canvas's hover text while the
// pointer is on that node.

import { rectContains, type WorldPoint } from "./coords";
import type { GraphFrame } from "./graph-frame";

/** The owner's message for a node, or undefined when the node has no problem. */
export type ProblemOf = (nodeId: string) => string | undefined;

const MARK_RADIUS = 8;
const MARK_INSET = 12;
const MARK_COLOR = "#ef4444";

/**
 * A mark in the top-left corner of every laid-out node with a problem, drawn in world units over
 * the nodes (the top-right corner carries the crowded-input badge).
 */
export function drawProblemMarks(
  ctx: CanvasRenderingContext2D,
  frame: GraphFrame,
  problemOf: ProblemOf,
): void {
  for (const record of frame.nodes) {
    if (!problemOf(record.id)) continue;
    const laid = frame.layOut(record);
    if (!laid) continue;
    const x = laid.layout.rect.left + MARK_INSET;
    const y = laid.layout.rect.top + MARK_INSET;
    ctx.beginPath();
    ctx.arc(x, y, MARK_RADIUS, 0, 2 * Math.PI);
    ctx.fillStyle = MARK_COLOR;
    ctx.fill();
    ctx.lineWidth = 1.5;
    ctx.strokeStyle = "#ffffff";
    ctx.stroke();
    ctx.fillStyle = "#ffffff";
    ctx.font = "bold 12px sans-serif";
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("!", x, y + 0.5);
  }
}

/** The message of the topmost node under the point that has a problem, else "". */
export function problemAt(frame: GraphFrame, point: WorldPoint, problemOf: ProblemOf): string {
  for (let index = frame.nodes.length - 1; index >= 0; index--) {
    const record = frame.nodes[index];
    const box = frame.boxOf(record);
    if (box && rectContains(box, point)) return problemOf(record.id) ?? "";
  }
  return "";
}
