// The check a stored slate passes before it is adopted: the shape every reader of the slate
// relies on (lists where lists are read, ids and types as text, node positions as numbers).
// Fields beyond that shape are kept as they are.

type Problem = string | null;

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === "object" && value !== null && !Array.isArray(value);

function eachOf(value: unknown, where: string, check: (item: unknown, where: string) => Problem): Problem {
  if (!Array.isArray(value)) return `${where} is not a list`;
  for (let i = 0; i < value.length; i++) {
    const problem = check(value[i], `${where}[${i}]`);
    if (problem) return problem;
  }
  return null;
}

function withTexts(value: unknown, where: string, keys: readonly string[]): Problem {
  if (!isRecord(value)) return `${where} is not a record`;
  const missing = keys.find((key) => typeof value[key] !== "string");
  return missing ? `${where}.${missing} is not text` : null;
}

function nodeProblem(value: unknown, where: string): Problem {
  const problem = withTexts(value, where, ["id", "type"]);
  if (problem || !isRecord(value)) return problem;
  if (typeof value.x !== "number" || typeof value.y !== "number") return `${where} has no position`;
  if (!isRecord(value.data)) return `${where}.data is not a record`;
  const pins = (key: string) =>
    eachOf(value[key], `${where}.${key}`, (pin, at) => withTexts(pin, at, ["id"]));
  return (
    pins("inputs") ??
    pins("outputs") ??
    (value.data.subgraph === undefined ? null : graphProblem(value.data.subgraph, `${where}.data.subgraph`))
  );
}

function graphProblem(value: unknown, where: string): Problem {
  if (!isRecord(value)) return `${where} is not a record`;
  return (
    eachOf(value.nodes, `${where}.nodes`, nodeProblem) ??
    eachOf(value.connections, `${where}.connections`, (wire, at) =>
      withTexts(wire, at, ["id", "fromNodeId", "fromPortId", "toNodeId", "toPortId"]),
    )
  );
}

function taskProblem(value: unknown, where: string): Problem {
  const problem = withTexts(value, where, ["id", "name", "type"]);
  if (problem || !isRecord(value)) return problem;
  const position = value.position;
  if (!isRecord(position) || typeof position.x !== "number" || typeof position.y !== "number") {
    return `${where} has no position`;
  }
  return graphProblem(value.nodeGraph, `${where}.nodeGraph`);
}

/** What is wrong with a stored slate, or null when every reader can rely on it. */
export function slateProblem(value: unknown, where: string): Problem {
  if (!isRecord(value)) return `${where} is not a record`;
  if (typeof value.name !== "string") return `${where}.name is not text`;
  return (
    eachOf(value.tasks, `${where}.tasks`, taskProblem) ??
    eachOf(value.connections, `${where}.connections`, (wire, at) =>
      withTexts(wire, at, ["id", "sourceTaskId", "targetTaskId"]),
    ) ??
    eachOf(value.variables, `${where}.variables`, (variable, at) =>
      withTexts(variable, at, ["id", "name", "type", "heap"]),
    ) ??
    eachOf(value.subgraphs, `${where}.subgraphs`, (saved, at) => {
      const problem = withTexts(saved, at, ["id", "name", "type"]);
      if (problem || !isRecord(saved)) return problem;
      return (
        eachOf(saved.arguments, `${at}.arguments`, (argument, a) => withTexts(argument, a, ["id", "name"])) ??
        eachOf(saved.outputs, `${at}.outputs`, (output, o) => withTexts(output, o, ["id", "name"])) ??
        graphProblem(saved.nodeGraph, `${at}.nodeGraph`)
      );
    })
  );
}
