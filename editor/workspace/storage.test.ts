// @vitest-environment happy-dom
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ProjectStore } from "../model/store";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host/bridge", () => ({ invoke }));

const { listProjects, loadProject, projectExists, saveProject } = await import("./storage");

beforeEach(() => {
  invoke.mockReset();
  document.body.innerHTML = '<input id="project-2-name-input" value="  My Game  " />';
});

describe("saveProject", () => {
  it("sends the slate's graph, variables and subgraphs as compact JSON texts under the trimmed name", async () => {
    const store = new ProjectStore();
    store.setActiveProject("2");
    store.addVariable({ name: "speed", type: "float", heap: "upload" });
    store.createSavedSubGraph("Blur", "gpu");
    invoke.mockResolvedValue("/x/Graphes/My Game");

    const result = await saveProject(store, "2", "My Game");

    expect(result).toEqual({
      success: true,
      message: "Graph Successfully Saved",
      path: "/x/Graphes/My Game",
      savedProject: "My Game",
    });
    const [command, { projectData, mayReplace }] = invoke.mock.calls[0];
    expect(command).toBe("save_project");
    expect(mayReplace).toBe("My Game");
    expect(projectData.name).toBe("My Game");
    expect(projectData.nodes).toBe(JSON.stringify(store.getTaskGraphForProject("2").tasks));
    expect(projectData.connections).toBe("[]");
    expect(JSON.parse(projectData.variables)).toEqual([expect.objectContaining({ name: "speed" })]);
    expect(JSON.parse(projectData.subgraphs)).toEqual([
      expect.objectContaining({ name: "Blur", type: "gpu" }),
    ]);
  });

  it.each([
    ["no name field", "3", "x", null, "Project name input not found"],
    ["a blank name", "2", "   ", null, "Project name cannot be empty"],
    ["a taken name", "2", "x", "Project name already exists", "Graph name already exists"],
    ["a duplicate", "2", "x", "duplicate key", "Graph name already exists"],
    [
      "another host failure",
      "2",
      "x",
      "Failed to write project file: disk full",
      "Failed to save graph: Failed to write project file: disk full",
    ],
  ] as const)("answers failure for %s", async (_case, slateId, fieldText, hostError, message) => {
    (document.getElementById("project-2-name-input") as HTMLInputElement).value = fieldText;
    if (hostError) invoke.mockRejectedValue(new Error(hostError));
    expect(await saveProject(new ProjectStore(), slateId, "")).toEqual({ success: false, message });
  });

  it("answers the stored name of a saved project it may not replace", async () => {
    invoke.mockRejectedValue(new Error("Project already exists: ___evil"));
    expect(await saveProject(new ProjectStore(), "2", "")).toEqual({
      success: false,
      message: "Graph name already exists",
      existing: "___evil",
    });
  });
});

describe("exists, list and load", () => {
  it("answer the host's values", async () => {
    invoke.mockResolvedValueOnce(true).mockResolvedValueOnce(["a", "b"]).mockResolvedValueOnce({ name: "a" });
    expect(await projectExists("a")).toBe(true);
    expect(await listProjects()).toEqual(["a", "b"]);
    expect(await loadProject("a")).toEqual({ name: "a" });
    expect(invoke.mock.calls).toEqual([
      ["project_exists", { projectName: "a" }],
      ["list_projects"],
      ["load_project", { projectName: "a" }],
    ]);
  });

  it("answer false, an empty list and null when the host fails", async () => {
    invoke.mockRejectedValue(new Error("Cannot determine Volmar installation directory"));
    expect(await projectExists("a")).toBe(false);
    expect(await listProjects()).toEqual([]);
    expect(await loadProject("a")).toBeNull();
  });
});
