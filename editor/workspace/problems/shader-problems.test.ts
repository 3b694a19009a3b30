import { describe, expect, it } from "vitest";
import type { ShaderSourceMap } from "../../codegen";
import type { GraphNode, Task } from "../../model/types";
import {
  describeMarks,
  describeProblems,
  problemsFrom,
  ShaderProblems,
  type ShaderDiagnostic,
} from "./shader-problems";

const at = (nodeId: string, subgraphPath: string[] = []) => ({ nodeId, subgraphPath });
// Lines 1-2 fixed, 3 the color node, 4 a node inside subgraph "blur", 5 fixed.
const sourceMap: ShaderSourceMap[] = [
  { path: "shaders/a.hlsl", taskId: "task-a", lines: [null, null, at("color"), at("inner", ["blur"]), null] },
  {
    path: "shaders/b.hlsl",
    taskId: "task-b",
    lines: [null, at("seven")],
    marks: [
      { place: at("io"), text: "Not part of generated programs yet" },
      { place: at("sum", ["blur"]), text: 'Input "A" reads 0: what it is wired to has no value in programs' },
    ],
  },
];
const error = (file: string, line: number, text: string, severity = "error"): ShaderDiagnostic => ({
  file,
  line,
  column: 0,
  severity,
  text,
});

function node(id: string, type: string, name = "", extra: object = {}): GraphNode {
  return { id, type, x: 0, y: 0, inputs: [], outputs: [], data: { name, ...extra } };
}

describe("shader problems", () => {
  const found = problemsFrom(sourceMap, [
    error("shaders/a.hlsl", 3, "')' : Expected"),
    error("shaders/a.hlsl", 3, "')' : Expected"),
    error("shaders/a.hlsl", 3, "'initializer' : Expected"),
    error("shaders/a.hlsl", 4, "'zz' : unknown variable"),
    error("shaders/a.hlsl", 5, "Entry point not found: CSMain"),
    error("shaders/a.hlsl", 3, "implicit truncation", "warning"),
    error("build.rs", 1, "not a shader"),
  ]);
  const problems = new ShaderProblems();
  problems.update(found);

  it("puts each error on the node that wrote its line, the subgraph nodes above it and its task", () => {
    expect(problems.nodeMessage("task-a", [], "color")).toBe("')' : Expected\n'initializer' : Expected");
    expect(problems.nodeMessage("task-a", ["blur"], "inner")).toBe("'zz' : unknown variable");
    expect(problems.nodeMessage("task-a", [], "blur")).toBe("A node inside has a shader error");
    expect(problems.nodeMessage("task-a", [], "inner")).toBeUndefined();
    expect(problems.nodeMessage("task-b", [], "seven")).toBeUndefined();
    expect(problems.taskMessage("task-a")).toBe("2 nodes have shader errors\nEntry point not found: CSMain");
  });

  it("shows the generator's marks on their nodes, the subgraph nodes above them and their task", () => {
    expect(problems.nodeMessage("task-b", [], "io")).toBe("Not part of generated programs yet");
    expect(problems.nodeMessage("task-b", [], "blur")).toBe(
      "A node inside is not part of the generated program",
    );
    expect(problems.taskMessage("task-b")).toBe("2 nodes are not part of the generated program");
    const task = {
      id: "task-b",
      name: "Fill",
      nodeGraph: { nodes: [node("io", "read", "Read")], connections: [] },
    } as unknown as Task;
    expect(describeMarks(sourceMap, [task])).toEqual([
      "Fill › Read: Not part of generated programs yet",
      'Fill › blur › sum: Input "A" reads 0: what it is wired to has no value in programs',
    ]);
  });

  it("clears a task's marks when a later check finds it clean, and tells its listeners", () => {
    const later = new ShaderProblems();
    later.update(found);
    let told = 0;
    later.onChange(() => told++);
    later.update(problemsFrom(sourceMap, []));
    expect(later.taskMessage("task-a")).toBeUndefined();
    expect(later.nodeMessage("task-a", [], "color")).toBeUndefined();
    expect(told).toBe(1);
  });

  it("names each node by its path for Publish", () => {
    const task = {
      id: "task-a",
      name: "Paint",
      nodeGraph: {
        nodes: [
          node("color", "make_color"),
          node("blur", "subgraph", "Blur", {
            subgraph: { nodes: [node("inner", "add", "Sum")], connections: [] },
          }),
        ],
        connections: [],
      },
    } as unknown as Task;
    expect(describeProblems(found, [task])).toEqual([
      "Paint › Make Color: ')' : Expected",
      "Paint › Blur › Sum: 'zz' : unknown variable",
      "Paint: Entry point not found: CSMain",
    ]);
  });
});
