import { describe, expect, it } from "vitest";
import type { Task } from "../model/types";
import { emitTaskShader, shaderBaseName, shaderFilePath } from "./shader";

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
    expect(shaderFilePath({ name: "GPU Task Graph" } as Task)).toBe("shaders/gpu_task_graph.hlsl");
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
