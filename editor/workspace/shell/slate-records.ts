// The check a stored slate passes before it is adopted: the shape every reader of the slate
// relies on (lists where lists are read, ids and types as text, node positions as numbers).
// Fields beyond that shape are kept as they are. The check walks a list of work, not the call
// stack, so no stored value can make it overflow; inner graphs nested deeper than every reader
// of a slate can follow are refused.

type Problem = string | null;

/** Subgraphs inside subgraphs, at most: far beyond what anyone draws, well within what copying, comparing and generating code from a slate can follow. */
export const MAX_SUBGRAPH_NESTING = 64;

/** Checks one value; what lies inside it is handed to `later`. */
type Check = (value: unknown, where: string, later: Later, depth: number) => Problem;
type Later = (check: Check, value: unknown, where: string, depth?: number) => void;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function check(first: Check, value: unknown, where: string): Problem {
  // Last in, first out: each check hands over its parts in reverse so they are read in order.
  const work: [Check, unknown, string, number][] = [[first, value, where, 0]];
  for (let item = work.pop(); item; item = work.pop()) {
    const [next, inner, at, depth] = item;
    const problem = next(inner, at, (c, v, w, d = depth) => void work.push([c, v, w, d]), depth);
    if (problem) return problem;
  }
  return null;
}

/** A list whose items each pass `item` (checked later, from the work list). */
const listOf =
  (item: Check): Check =>
  (value, where, later) => {
    if (!Array.isArray(value)) return `${where} is not a list`;
    for (let i = value.length - 1; i >= 0; i--) later(item, value[i], `${where}[${i}]`);
    return null;
  };

const withTexts =
  (...keys: string[]): Check =>
  (value, where) => {
    if (!isRecord(value)) return `${where} is not a record`;
    const missing = keys.find((key) => typeof value[key] !== "string");
    return missing ? `${where}.${missing} is not text` : null;
  };

const pin = withTexts("id");

const node: Check = (value, where, later, depth) => {
  const problem = withTexts("id", "type")(value, where, later, depth);
  if (problem || !isRecord(value)) return problem;
  if (typeof value.x !== "number" || typeof value.y !== "number") return `${where} has no position`;
  if (!isRecord(value.data)) return `${where}.data is not a record`;
  if (value.data.subgraph !== undefined) {
    if (depth >= MAX_SUBGRAPH_NESTING)
      return `${where} nests subgraphs more than ${MAX_SUBGRAPH_NESTING} deep`;
    later(graph, value.data.subgraph, `${where}.data.subgraph`, depth + 1);
  }
  later(listOf(pin), value.outputs, `${where}.outputs`);
  later(listOf(pin), value.inputs, `${where}.inputs`);
  return null;
};

const graph: Check = (value, where, later) => {
  if (!isRecord(value)) return `${where} is not a record`;
  later(
    listOf(withTexts("id", "fromNodeId", "fromPortId", "toNodeId", "toPortId")),
    value.connections,
    `${where}.connections`,
  );
  later(listOf(node), value.nodes, `${where}.nodes`);
  return null;
};

const task: Check = (value, where, later, depth) => {
  const problem = withTexts("id", "name", "type")(value, where, later, depth);
  if (problem || !isRecord(value)) return problem;
  const position = value.position;
  if (!isRecord(position) || typeof position.x !== "number" || typeof position.y !== "number") {
    return `${where} has no position`;
  }
  later(graph, value.nodeGraph, `${where}.nodeGraph`);
  return null;
};

const variable = withTexts("id", "name", "type", "heap");

const savedSubgraph: Check = (value, where, later, depth) => {
  const problem = withTexts("id", "name", "type")(value, where, later, depth);
  if (problem || !isRecord(value)) return problem;
  later(graph, value.nodeGraph, `${where}.nodeGraph`);
  later(listOf(withTexts("id", "name")), value.outputs, `${where}.outputs`);
  later(listOf(withTexts("id", "name")), value.arguments, `${where}.arguments`);
  return null;
};

const slate: Check = (value, where, later) => {
  if (!isRecord(value)) return `${where} is not a record`;
  if (typeof value.name !== "string") return `${where}.name is not text`;
  later(listOf(savedSubgraph), value.subgraphs, `${where}.subgraphs`);
  later(listOf(variable), value.variables, `${where}.variables`);
  later(listOf(withTexts("id", "sourceTaskId", "targetTaskId")), value.connections, `${where}.connections`);
  later(listOf(task), value.tasks, `${where}.tasks`);
  return null;
};

/** What is wrong with a stored slate, or null when every reader can rely on it. */
export function slateProblem(value: unknown, where: string): Problem {
  return check(slate, value, where);
}

/** What is wrong with a stored list of variables, or null. */
export function variablesProblem(value: unknown, where: string): Problem {
  return check(listOf(variable), value, where);
}

/** What is wrong with a stored list of saved subgraphs, or null. */
export function savedSubgraphsProblem(value: unknown, where: string): Problem {
  return check(listOf(savedSubgraph), value, where);
}
