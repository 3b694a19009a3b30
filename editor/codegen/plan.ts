// The output size of the generated program, read from the size texts typed into the graph.

import type { GraphNode, TaskGraph } from "../model/types";

export interface GenerationPlan {
  /** Pixels; WIDTH and HEIGHT of the host program: window, swap chain, texture, dispatch. */
  bufferWidth: number;
  bufferHeight: number;
}

const DEFAULT_WIDTH = 800;
const DEFAULT_HEIGHT = 600;

/**
 * Visits every node directly in every task's graph (CPU tasks too), in order; a later size node
 * overrides an earlier one. A set-buffer node's unreadable or zero size falls back to the
 * default; a display node's leaves the size as it was.
 */
export function buildGenerationPlan(taskGraph: TaskGraph): GenerationPlan {
  const plan: GenerationPlan = { bufferWidth: DEFAULT_WIDTH, bufferHeight: DEFAULT_HEIGHT };
  for (const task of taskGraph.tasks) {
    for (const node of task.nodeGraph.nodes) {
      if (node.type === "variable_set_buffer") {
        plan.bufferWidth = sizeFrom(node, "width", plan.bufferWidth, DEFAULT_WIDTH);
        plan.bufferHeight = sizeFrom(node, "height", plan.bufferHeight, DEFAULT_HEIGHT);
      } else if (node.type === "display") {
        plan.bufferWidth = sizeFrom(node, "width", plan.bufferWidth, plan.bufferWidth);
        plan.bufferHeight = sizeFrom(node, "height", plan.bufferHeight, plan.bufferHeight);
      }
    }
  }
  return plan;
}

/** The longest texture side Direct3D 12 creates; the program's output texture has this size. */
const MAX_SIZE = 16384;

/**
 * `current` when nothing is typed; `fallback` when the text holds no integer, or one that is no
 * size (0, negative, or past what Direct3D 12 can create), since the program would not compile
 * or not start with it.
 */
function sizeFrom(node: GraphNode, pinId: string, current: number, fallback: number): number {
  const pinValues = node.data?.pinValues;
  const text: unknown = pinValues && Object.hasOwn(pinValues, pinId) ? pinValues[pinId] : undefined;
  if (typeof text !== "string" || text === "") return current;
  const value = readInteger(text);
  return value === null || value < 1 || value > MAX_SIZE ? fallback : value;
}

/**
 * The integer a text begins with, after white space and an optional sign ("640px" is 640,
 * "3.7" is 3, "0x40" is 0); null when it begins with none. Not limited to any range.
 */
export function readInteger(text: string): number | null {
  const match = /^\s*([+-]?[0-9]+)/.exec(text);
  return match ? parseInt(match[1], 10) : null;
}
