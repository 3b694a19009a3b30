// Shader compiler errors placed on what the user drew: the node whose statement a message names,
// the subgraph nodes on the way to it, and its task; beside them the generator's own marks on
// nodes it leaves out of the program. Compiler warnings are left to the build.

import type { NodeProblem } from "../../canvas/problem-mark";
import { findNodeType, GPU_NODE_CATALOG } from "../../catalog";
import { originOf, type NodeMark, type NodePlace, type ShaderSourceMap } from "../../codegen";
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

/**
 * A task's errors: at its nodes (by place), and at lines of its shader that no node wrote; and
 * the generator's marks at its nodes, which do not stop a build.
 */
export interface TaskProblems {
  atNodes: Map<string, { place: NodePlace; messages: string[] }>;
  elsewhere: string[];
  marked: Map<string, { place: NodePlace; messages: string[] }>;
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
  for (const map of sourceMap) {
    const problems: TaskProblems = { atNodes: new Map(), elsewhere: [], marked: new Map() };
    for (const mark of map.marks ?? []) addAt(problems.marked, mark.place, mark.text);
    byTask.set(map.taskId, problems);
  }
  for (const diagnostic of diagnostics) {
    if (diagnostic.severity !== "error") continue;
    const origin = originOf(sourceMap, diagnostic.file, diagnostic.line);
    const problems = origin && byTask.get(origin.taskId);
    if (!origin || !problems) continue;
    if (!origin.node) {
      addOnce(problems.elsewhere, diagnostic.text);
      continue;
    }
    addAt(problems.atNodes, origin.node, diagnostic.text);
  }
  return byTask;
}

function addAt(byPlace: TaskProblems["atNodes"], place: NodePlace, text: string): void {
  const key = placeKey(place.subgraphPath, place.nodeId);
  let entry = byPlace.get(key);
  if (!entry) byPlace.set(key, (entry = { place, messages: [] }));
  addOnce(entry.messages, text);
}

function addOnce(list: string[], text: string): void {
  if (!list.includes(text)) list.push(text);
}

const INSIDE_MESSAGE = "A node inside has a shader error";
// The generator's marks do not stop a build: they are shown, and listed by Publish, as warnings.
const WARNING = "Warning: ";
const MARKED_INSIDE_MESSAGE = `${WARNING}A node inside is not fully part of the generated program`;

/** Errors first; the problem is a warning when there are none. */
function problemOf(errors: readonly string[], warnings: readonly string[]): NodeProblem | undefined {
  if (errors.length === 0 && warnings.length === 0) return undefined;
  return { message: [...errors, ...warnings].join("\n"), warning: errors.length === 0 };
}

/** The errors of the last check of each task, and who to tell when they change. */
export class ShaderProblems {
  private readonly byTask = new Map<string, TaskProblems>();
  private readonly listeners = new Set<() => void>();

  /** Takes a check's findings for the tasks it covered; other tasks keep theirs. */
  update(found: ReadonlyMap<string, TaskProblems>): void {
    for (const [taskId, problems] of found) {
      if (problems.atNodes.size === 0 && problems.elsewhere.length === 0 && problems.marked.size === 0)
        this.byTask.delete(taskId);
      else this.byTask.set(taskId, problems);
    }
    for (const listener of this.listeners) listener();
  }

  onChange(listener: () => void): void {
    this.listeners.add(listener);
  }

  /**
   * The messages of the node at this place, one per line, errors before warnings; for a subgraph
   * node with an error or a mark somewhere inside, a message saying so.
   */
  nodeProblem(taskId: string, subgraphStack: readonly string[], nodeId: string): NodeProblem | undefined {
    const problems = this.byTask.get(taskId);
    if (!problems) return undefined;
    const key = placeKey(subgraphStack, nodeId);
    const own = problemOf(
      problems.atNodes.get(key)?.messages ?? [],
      (problems.marked.get(key)?.messages ?? []).map((text) => WARNING + text),
    );
    if (own) return own;
    const path = [...subgraphStack, nodeId];
    const inside = (byPlace: TaskProblems["atNodes"]): boolean =>
      [...byPlace.values()].some(({ place }) => path.every((id, index) => place.subgraphPath[index] === id));
    if (inside(problems.atNodes)) return problemOf([INSIDE_MESSAGE], []);
    if (inside(problems.marked)) return problemOf([], [MARKED_INSIDE_MESSAGE]);
    return undefined;
  }

  /** A summary for the task's node in the task graph. */
  taskProblem(taskId: string): NodeProblem | undefined {
    const problems = this.byTask.get(taskId);
    if (!problems) return undefined;
    const count = problems.atNodes.size;
    const marked = problems.marked.size;
    const errors = count > 0 ? [`${count} node${count === 1 ? " has" : "s have"} shader errors`] : [];
    const warnings =
      marked > 0
        ? [
            `${WARNING}${marked} node${marked === 1 ? " is" : "s are"} not fully part of the generated program`,
          ]
        : [];
    return problemOf([...errors, ...problems.elsewhere], warnings);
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

/**
 * One line per marked node, "Task › Subgraph › Node: mark", for the shaders given; the names are
 * looked up in the tasks as they are now.
 */
export function describeMarks(sourceMap: readonly ShaderSourceMap[], tasks: readonly Task[]): string[] {
  return sourceMap.flatMap((map) => {
    const task = tasks.find((each) => each.id === map.taskId);
    return (map.marks ?? []).map(
      (mark: NodeMark) =>
        `${[task?.name ?? map.taskId, ...namesAlong(task, mark.place)].join(" › ")}: ${mark.text}`,
    );
  });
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
