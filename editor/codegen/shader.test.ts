import { describe, expect, it } from "vitest";
import type { Task } from "../model/types";
import { emitTaskShader, shaderBaseName, shaderBaseNames, shaderFilePath } from "./shader";

describe("shaderBaseName", () => {
  it.each([
    ["GPU Task Graph", "gpu_task_graph"],
    ["My  Blur-Pass", "my_blur_pass"],
    ["  Tabs\tand\nbreaks ", "_tabs_and_breaks_"],
    ['../x"; rm -rf /', "___x___rm__rf__"],
    ["Café ☕ 3D", "caf____3d"],
    ["", ""],
  ])("%j -> %j", (name, expected) => {
    expect(shaderBaseName(name)).toBe(expected);
  });

  it("names the shader file", () => {
    expect(shaderFilePath("gpu_task_graph")).toBe("shaders/gpu_task_graph.hlsl");
  });
});

describe("shaderBaseNames", () => {
  it.each([
    [
      ["GPU Task Graph", "GPU Task Graph", "GPU Task Graph"],
      ["gpu_task_graph", "gpu_task_graph_2", "gpu_task_graph_3"],
    ],
    // A name that looks like a suffixed one is taken like any other, in task order.
    [
      ["A 2", "A", "A"],
      ["a_2", "a", "a_3"],
    ],
    [
      ["A", "A", "A 2"],
      ["a", "a_2", "a_2_2"],
    ],
    // "3d" and "_3d" would both embed as _3D_SHADER.
    [
      ["3D", "#3D", "_3D"],
      ["3d", "_3d_2", "_3d_3"],
    ],
    [
      ["", ""],
      ["", "_2"],
    ],
  ])("%j are %j", (names, expected) => {
    expect(shaderBaseNames(names.map((name) => ({ name }) as Task))).toEqual(expected);
  });
});

describe("emitTaskShader", () => {
  it("indents statements by four spaces and ends with the closing brace and a line feed", () => {
    const task = {
      name: "T",
      nodeGraph: { nodes: [{ id: "k", type: "const_int", data: { name: "Int" } }], connections: [] },
    } as unknown as Task;
    const text = emitTaskShader(task);
    expect(text.endsWith("return;\n\n    int _int_0 = 0;\n}\n")).toBe(true);
    expect(text).not.toContain("\r");
  });
});
