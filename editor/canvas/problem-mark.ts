// A node its owner reports a problem for carries a mark in its top-left corner: a red disc for an
// error (a shader line it wrote does not compile), an amber triangle for a warning (the code
// generator leaves it out of the program, or an input reads 0). The problem's message is the
// canvas's hover text while the pointer is on that node.

import { rectContains, type WorldPoint } from "./coords";
import type { GraphFrame } from "./graph-frame";

/** What is wrong with a node: its message, and whether it is only a warning. */
export interface NodeProblem {
  message: string;
  warning: boolean;
}

/** The owner's problem for a node, or undefined when the node has none. */
export type ProblemOf = (nodeId: string) => NodeProblem | undefined;

const MARK_RADIUS = 8;
const MARK_INSET = 12;
const ERROR_COLOR = "#ef4444";
const WARNING_COLOR = "#f59e0b";

/**
 * A mark in the top-left corner of every laid-out node with a problem, drawn in world units over
 * the nodes (the top-right corner carries the crowded-input badge).
 */
export function drawProblemMarks(
  ctx: CanvasRenderingContext2D,
  frame: GraphFrame,
  problemOf: ProblemOf,
  shows: (nodeId: string) => boolean = () => true,
): void {
  for (const record of frame.nodes) {
    if (!shows(record.id)) continue;
    const problem = problemOf(record.id);
    if (!problem) continue;
    const laid = frame.layOut(record);
    if (!laid) continue;
    const x = laid.layout.rect.left + MARK_INSET;
    const y = laid.layout.rect.top + MARK_INSET;
    ctx.beginPath();
    if (problem.warning) {
      // A triangle of the disc's size, its "!" a little lower to sit in the wider base.
      ctx.moveTo(x, y - MARK_RADIUS - 1);
      ctx.lineTo(x + MARK_RADIUS + 1, y + MARK_RADIUS - 1);
      ctx.lineTo(x - MARK_RADIUS - 1, y + MARK_RADIUS - 1);
      ctx.closePath();
    } else {
      ctx.arc(x, y, MARK_RADIUS, 0, 2 * Math.PI);
    }
    ctx.fillStyle = problem.warning ? WARNING_COLOR : ERROR_COLOR;
    ctx.fill();
    ctx.lineWidth = 1.5;
    ctx.strokeStyle = "#ffffff";
    ctx.stroke();
    ctx.fillStyle = problem.warning ? "#1f2937" : "#ffffff";
    ctx.font = "bold 12px sans-serif";
    ctx.textAlign = "center";
    ctx.textBaseline = "middle";
    ctx.fillText("!", x, y + (problem.warning ? 2 : 0.5));
  }
}

/** The message of the topmost node under the point that has a problem, else "". */
export function problemAt(frame: GraphFrame, point: WorldPoint, problemOf: ProblemOf): string {
  for (let index = frame.nodes.length - 1; index >= 0; index--) {
    const record = frame.nodes[index];
    const box = frame.boxOf(record);
    if (box && rectContains(box, point)) return problemOf(record.id)?.message ?? "";
  }
  return "";
}
