// Shader compiler errors placed on what the user drew: the node whose statement a message names,
// the subgraph nodes on the way to it, and its task. Warnings are left to the build.

import { findNodeType, GPU_NODE_CATALOG } from "../../catalog";
import { originOf, type NodePlace, type ShaderSourceMap } from "../../codegen";
import type { Task } from "../../model/types";
import { findNode, graphPath } from "../slates/graph-path";

/** One message of the host's `check_shaders`; `line` and `column` count from 1, 0 when unknown. */
export interface ShaderDiagnostic {
  file: string;
  line: number;
  column: number;
  severity: string;
  text: string;
}

/** A task's errors: at its nodes (by place), and at lines of its shader that no node wrote. */
export interface TaskProblems {
  atNodes: Map<string, { place: NodePlace; messages: string[] }>;
  elsewhere: string[];
}

/** Key of a node's place inside its task. */
export function placeKey(subgraphPath: readonly string[], nodeId: string): string {
  return JSON.stringify([...subgraphPath, nodeId]);
}

/** The errors of a check, by task id; every task of the source map has an entry, maybe empty. */
export function problemsFrom(
  sourceMap: readonly ShaderSourceMap[],
  diagnostics: readonly ShaderDiagnostic[],
): Map<string, TaskProblems> {
  const byTask = new Map<string, TaskProblems>();
  for (const map of sourceMap) byTask.set(map.taskId, { atNodes: new Map(), elsewhere: [] });
  for (const diagnostic of diagnostics) {
    if (diagnostic.severity !== "error") continue;
    const origin = originOf(sourceMap, diagnostic.file, diagnostic.line);
    const problems = origin && byTask.get(origin.taskId);
    if (!origin || !problems) continue;
    if (!origin.node) {
      addOnce(problems.elsewhere, diagnostic.text);
      continue;
    }
    const key = placeKey(origin.node.subgraphPath, origin.node.nodeId);
    let entry = problems.atNodes.get(key);
    if (!entry) problems.atNodes.set(key, (entry = { place: origin.node, messages: [] }));
    addOnce(entry.messages, diagnostic.text);
  }
  return byTask;
}

function addOnce(list: string[], text: string): void {
  if (!list.includes(text)) list.push(text);
}

const INSIDE_MESSAGE = "A node inside has a shader error";

/** The errors of the last check of each task, and who to tell when they change. */
export class ShaderProblems {
  private readonly byTask = new Map<string, TaskProblems>();
  private readonly listeners = new Set<() => void>();

  /** Takes a check's findings for the tasks it covered; other tasks keep theirs. */
  update(found: ReadonlyMap<string, TaskProblems>): void {
    for (const [taskId, problems] of found) {
      if (problems.atNodes.size === 0 && problems.elsewhere.length === 0) this.byTask.delete(taskId);
      else this.byTask.set(taskId, problems);
    }
    for (const listener of this.listeners) listener();
  }

  onChange(listener: () => void): void {
    this.listeners.add(listener);
  }

  /**
   * The messages of the node at this place, one per line; for a subgraph node with an error
   * somewhere inside, a message saying so.
   */
  nodeMessage(taskId: string, subgraphStack: readonly string[], nodeId: string): string | undefined {
    const problems = this.byTask.get(taskId);
    if (!problems) return undefined;
    const own = problems.atNodes.get(placeKey(subgraphStack, nodeId));
    if (own) return own.messages.join("\n");
    const path = [...subgraphStack, nodeId];
    for (const { place } of problems.atNodes.values()) {
      if (path.every((id, index) => place.subgraphPath[index] === id)) return INSIDE_MESSAGE;
    }
    return undefined;
  }

  /** A summary for the task's node in the task graph. */
  taskMessage(taskId: string): string | undefined {
    const problems = this.byTask.get(taskId);
    if (!problems) return undefined;
    const count = problems.atNodes.size;
    const lines = count > 0 ? [`${count} node${count === 1 ? " has" : "s have"} shader errors`] : [];
    return [...lines, ...problems.elsewhere].join("\n");
  }

  /** The problems of one task, if it has any. */
  of(taskId: string): TaskProblems | undefined {
    return this.byTask.get(taskId);
  }
}

export const shaderProblems = new ShaderProblems();

/**
 * One line per node with errors, "Task › Subgraph › Node: message", for the tasks given; the
 * names are looked up in the tasks as they are now.
 */
export function describeProblems(found: ReadonlyMap<string, TaskProblems>, tasks: readonly Task[]): string[] {
  const lines: string[] = [];
  for (const [taskId, problems] of found) {
    const task = tasks.find((each) => each.id === taskId);
    const taskName = task?.name ?? taskId;
    for (const { place, messages } of problems.atNodes.values()) {
      const names = [taskName, ...namesAlong(task, place)];
      lines.push(`${names.join(" › ")}: ${messages[0]}`);
    }
    for (const message of problems.elsewhere) lines.push(`${taskName}: ${message}`);
  }
  return lines;
}

/** The names of the subgraph nodes on the way to the node and of the node itself. */
function namesAlong(task: Task | undefined, place: NodePlace): string[] {
  const graphs = graphPath(task, place.subgraphPath);
  const ids = [...place.subgraphPath, place.nodeId];
  return ids.map((id, depth) => {
    const node = graphs?.[depth] && findNode(graphs[depth], id);
    if (!node) return id;
    return node.data.name || findNodeType(GPU_NODE_CATALOG, node.type)?.name || node.type;
  });
}
