import { beforeEach, describe, expect, it } from "vitest";
import { projectStore } from "../model/store";
import { createEntryTask, createTask } from "../model/templates";
import type { GraphNode, Task } from "../model/types";
import { generateProject } from "./project";
import { originOf } from "./sourceMap";
import { node } from "./testGraphs";

function gpuTask(name: string, nodes: GraphNode[], wires: string[]): Task {
  const task = createTask("gpu", name, { x: 0, y: 0 });
  task.nodeGraph.nodes.push(...nodes);
  task.nodeGraph.connections.push(
    ...wires.map((wire, index) => {
      const [[fromNodeId, fromPortId], [toNodeId, toPortId]] = wire.split(">").map((end) => end.split("."));
      return { id: `w${index}`, fromNodeId, fromPortId, toNodeId, toPortId };
    }),
  );
  return task;
}

// Stored out of emission order, with a node that fails to compile, a node without code and a
// subgraph instance (whose inner nodes emit nothing), in two shaders whose value names restart.
const first = gpuTask(
  "Paint",
  [
    node("write", "write_pixel"),
    node("color", "make_color", { b: "1.0.0" }),
    node("tofloat", "uint_to_float"),
    node("threads", "thread_id"),
    node("group", "group_id"),
    node("blur", "subgraph", undefined, {
      subgraph: { nodes: [node("inner", "const_float", { value: "9.5" })], connections: [] },
    }),
  ],
  ["threads.x>tofloat.value", "tofloat.result>color.r", "color.color>write.color", "threads.y>write.y"],
);
const second = gpuTask("Fill", [node("seven", "const_int", { value: "7" })], []);

/** Text only the statement of each node holds, by its subgraph path and id joined with "/". */
const statementOf: Record<string, string> = {
  tofloat: "    float _tofloat_1 = (float)_thread_x;",
  color: "    float4 _color_2 = float4(_tofloat_1, 0, 1.0.0, 0);",
  write: "    outputBuffer[uint2(0, _thread_y)] = _color_2;",
  "blur/inner": "    float _float_0 = 9.5;",
  seven: "    int _int_0 = 7;",
};

describe("the shader source map", () => {
  beforeEach(() =>
    projectStore.loadProjectData(projectStore.activeProjectId, [createEntryTask("1"), first, second], [], []),
  );

  it("leads every statement line to the node that wrote it and every fixed line to its task only", () => {
    const project = generateProject("app", "App");
    expect(project.sourceMap.map((map) => map.path)).toEqual(["shaders/paint.hlsl", "shaders/fill.hlsl"]);
    const seen: string[] = [];
    for (const [index, task] of [first, second].entries()) {
      const { path, content } = project.files[index];
      content
        .split("\n")
        .slice(0, -1)
        .forEach((text, lineIndex) => {
          const origin = originOf(project.sourceMap, path, lineIndex + 1);
          expect(origin?.taskId).toBe(task.id);
          if (origin?.node) {
            const key = [...origin.node.subgraphPath, origin.node.nodeId].join("/");
            expect(text).toBe(statementOf[key]);
            seen.push(key);
          } else {
            expect(Object.values(statementOf)).not.toContain(text);
          }
        });
    }
    expect(seen.sort()).toEqual(Object.keys(statementOf).sort());
  });

  it("knows no origin for files no task wrote, nor past a shader's end", () => {
    const project = generateProject("app", "App");
    expect(originOf(project.sourceMap, "src/main.rs", 1)).toBeUndefined();
    expect(originOf(project.sourceMap, "shaders/fill.hlsl", 999)).toEqual({ taskId: second.id, node: null });
  });
});
