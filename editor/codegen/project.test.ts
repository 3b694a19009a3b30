import { beforeEach, describe, expect, it } from "vitest";
import { projectStore } from "../model/store";
import { createEntryTask, createTask } from "../model/templates";
import type { Task } from "../model/types";
import { generateProject } from "./project";
import { rustStringContent, shaderConstantName } from "./rust";
import { emitCargoManifest } from "./manifest";

function loadTasks(...tasks: Task[]): void {
  projectStore.loadProjectData(projectStore.activeProjectId, tasks, [], []);
}

describe("generateProject", () => {
  beforeEach(() => loadTasks(createEntryTask(projectStore.activeProjectId)));

  it("names a nameless package quib_app and titles an untitled window with the package name", () => {
    const project = generateProject("", "");
    expect(project.name).toBe("quib_app");
    expect(project.files.map((file) => file.path)).toEqual(["Cargo.toml", "src/main.rs"]);
    expect(project.files[1].content).toContain('.with_title("quib_app")');
  });

  it("reads the active slate at the moment of the call", () => {
    loadTasks(createEntryTask("1"), createTask("gpu", "GPU Task Graph", { x: 0, y: 0 }));
    expect(generateProject("app", "App").files.map((file) => file.path)).toEqual([
      "shaders/gpu_task_graph.hlsl",
      "Cargo.toml",
      "src/main.rs",
      "build.rs",
    ]);
  });
});

describe("text from the project in generated source", () => {
  it.each([
    ['Say "hi"', 'Say \\"hi\\"'],
    ["C:\\Temp", "C:\\\\Temp"],
    ["two\r\nlines\tand tab", "two\\r\\nlines\\tand tab"],
    ["abc\u202Edef", "abc\\u{202e}def"],
    ["Ünïcödé ✓", "Ünïcödé ✓"],
  ])("title %j is the literal %j", (title, literal) => {
    expect(rustStringContent(title)).toBe(literal);
  });

  it.each([
    ["gpu_task_graph", "GPU_TASK_GRAPH_SHADER"],
    ["3d_pass", "_3D_PASS_SHADER"],
  ])("shader %j is embedded as %s", (name, constant) => {
    expect(shaderConstantName(name)).toBe(constant);
  });

  it("keeps a package name inside its TOML string", () => {
    expect(emitCargoManifest('x"\n[build-dependencies]\\')).toContain(
      'name = "x\\"\\u000A[build-dependencies]\\\\"\n',
    );
  });
});
