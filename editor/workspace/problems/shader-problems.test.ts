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
    const error = (message: string) => ({ message, warning: false });
    expect(problems.nodeProblem("task-a", [], "color")).toEqual(
      error("')' : Expected\n'initializer' : Expected"),
    );
    expect(problems.nodeProblem("task-a", ["blur"], "inner")).toEqual(error("'zz' : unknown variable"));
    expect(problems.nodeProblem("task-a", [], "blur")).toEqual(error("A node inside has a shader error"));
    expect(problems.nodeProblem("task-a", [], "inner")).toBeUndefined();
    expect(problems.nodeProblem("task-b", [], "seven")).toBeUndefined();
    expect(problems.taskProblem("task-a")).toEqual(
      error("2 nodes have shader errors\nEntry point not found: CSMain"),
    );
  });

  it("shows the generator's marks as warnings on their nodes, the subgraph nodes above them and their task", () => {
    const warning = (message: string) => ({ message, warning: true });
    expect(problems.nodeProblem("task-b", [], "io")).toEqual(
      warning("Warning: Not part of generated programs yet"),
    );
    expect(problems.nodeProblem("task-b", [], "blur")).toEqual(
      warning("Warning: A node inside is not fully part of the generated program"),
    );
    expect(problems.taskProblem("task-b")).toEqual(
      warning("Warning: 2 nodes are not fully part of the generated program"),
    );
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

  it("keeps the error look for a node that has an error and a mark, the mark after the error", () => {
    const both = new ShaderProblems();
    both.update(
      problemsFrom(
        [
          {
            path: "c.hlsl",
            taskId: "c",
            lines: [at("k")],
            marks: [{ place: at("k"), text: "Input reads 0" }],
          },
        ],
        [error("c.hlsl", 1, "'k' : undeclared")],
      ),
    );
    expect(both.nodeProblem("c", [], "k")).toEqual({
      message: "'k' : undeclared\nWarning: Input reads 0",
      warning: false,
    });
    expect(both.taskProblem("c")).toEqual({
      message: "1 node has shader errors\nWarning: 1 node is not fully part of the generated program",
      warning: false,
    });
  });

  it("clears a task's marks when a later check finds it clean, and tells its listeners", () => {
    const later = new ShaderProblems();
    later.update(found);
    let told = 0;
    later.onChange(() => told++);
    later.update(problemsFrom(sourceMap, []));
    expect(later.taskProblem("task-a")).toBeUndefined();
    expect(later.nodeProblem("task-a", [], "color")).toBeUndefined();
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
