// Where each line of a generated shader came from, so that a compiler's message about a line can
// be shown on the node the user drew.

/** A node of a task: its id and the `subgraph` node ids leading from the task's node graph to it. */
export interface NodePlace {
  subgraphPath: string[];
  nodeId: string;
}

/** A remark the emitter makes on a node: what it leaves out of the program, and why. */
export interface NodeMark {
  place: NodePlace;
  text: string;
}

/** One shader file's lines traced back to its task. */
export interface ShaderSourceMap {
  /** The shader's `path` in the generated file set. */
  path: string;
  taskId: string;
  /** `lines[line - 1]`: the node that wrote that line, or null for the shader's fixed lines. */
  lines: (NodePlace | null)[];
  /** The emitter's remarks on the task's nodes. */
  marks?: NodeMark[];
}

/** Where a line of a generated file leads: its task and, for a node's statement, the node. */
export interface LineOrigin {
  taskId: string;
  node: NodePlace | null;
}

/** The origin of `line` (from 1) of the file at `path`; undefined for files no task wrote. */
export function originOf(
  maps: readonly ShaderSourceMap[],
  path: string,
  line: number,
): LineOrigin | undefined {
  const map = maps.find((each) => each.path === path);
  if (!map) return undefined;
  return { taskId: map.taskId, node: map.lines[line - 1] ?? null };
}
