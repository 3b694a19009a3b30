// @vitest-environment happy-dom
// The lateral panel on the real page markup, with the real store and a fake host.
import { readFileSync } from "node:fs";
import { join } from "node:path";
import { beforeEach, describe, expect, it, vi } from "vitest";
import { ProjectHistory } from "../../model/history";
import { ProjectStore } from "../../model/store";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host/bridge", () => ({ invoke }));
const { initLateralPanel } = await import("./lateral-panel");
type LateralPanel = NonNullable<ReturnType<typeof initLateralPanel>>;

const pageBody = /<body>([\s\S]*)<\/body>/.exec(
  readFileSync(join(__dirname, "../../index.html"), "utf8"),
)![1];

let store: ProjectStore;
let history: ProjectHistory;
let panel: LateralPanel;

beforeEach(() => {
  document.body.innerHTML = pageBody;
  invoke.mockReset();
  store = new ProjectStore();
  const noDrag = { startDrag: vi.fn(), nodePreview: () => document.createElement("canvas") };
  history = new ProjectHistory(store);
  panel = initLateralPanel(
    store,
    history,
    { wireSlateNavigation: () => {}, placeSlateViews: () => {} },
    noDrag,
  )!;
});

const $ = <T extends HTMLElement = HTMLElement>(selector: string) => document.querySelector<T>(selector)!;
const click = (selector: string) => $(selector).click();
const notifications = () =>
  [...document.querySelectorAll(".save-notification-text")].map((text) => text.textContent);

/** Waits for the in-page question, answers it with the named button and gives back what it asked. */
async function answerQuestion(choice: "ask-proceed" | "ask-keep"): Promise<string[]> {
  const asked = await vi.waitFor(() => {
    const panel = document.querySelector(".ask-panel");
    expect(panel).not.toBeNull();
    return panel!;
  });
  const lines = [...asked.querySelectorAll(".ask-text, .ask-detail, .ask-button")].map(
    (line) => line.textContent!,
  );
  asked.querySelector<HTMLButtonElement>(`.${choice}`)!.click();
  return lines;
}

function typeInto(field: HTMLInputElement, text: string, key?: string): void {
  field.value = text;
  field.dispatchEvent(new Event("input", { bubbles: true }));
  if (key) field.dispatchEvent(new KeyboardEvent("keydown", { key, bubbles: true }));
}

describe("variable sublists", () => {
  it("numbers new variables with one counter across heaps and slates", () => {
    click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
    store.setActiveProject("2");
    click('.lateral-sublist[data-category="upload"] .lateral-sublist-new');

    expect(store.getVariablesForProject("1")).toEqual([
      expect.objectContaining({ name: "var1", type: "float4", heap: "default" }),
    ]);
    expect(store.getVariablesForProject("2")).toEqual([
      expect.objectContaining({ name: "var2", type: "float4", heap: "upload" }),
    ]);
    expect($('.lateral-sublist[data-category="upload"]').classList.contains("expanded")).toBe(true);
  });

  it("numbers past the variables restored after a restart, whose counter starts at 1 again", () => {
    const { tasks, connections } = store.getTaskGraphForProject("3");
    store.loadProjectData("3", tasks, connections, [
      { id: "v", name: "var2", type: "float4", heap: "default" },
    ]);
    click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
    click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
    expect(store.getVariablesForProject("1").map((v) => v.name)).toEqual(["var3", "var4"]);
  });

  it("chooses a type by Enter only when one button is left", () => {
    click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
    click("#lateral-list-default .lateral-item-type");
    const search = $<HTMLInputElement>("#lateral-list-default .type-selector-search");

    typeInto(search, "int", "Enter");
    const shownGroups = [...document.querySelectorAll<HTMLElement>(".type-selector-group:not(.hidden)")];
    expect(shownGroups.map((group) => group.dataset.group)).toEqual(["Int", "Uint"]);
    expect(store.variables[0].type).toBe("float4");

    typeInto(search, "bool", "Enter");
    expect(store.variables[0].type).toBe("bool");
  });

  it("lists by name or type while searching", () => {
    store.addVariable({ name: "myfloat", type: "int", heap: "default" });
    store.addVariable({ name: "speed", type: "float4", heap: "default" });
    store.addVariable({ name: "count", type: "uint", heap: "default" });
    typeInto($<HTMLInputElement>("#lateral-search-input"), "FLOAT");
    const names = [
      ...document.querySelectorAll<HTMLInputElement>("#lateral-list-default .lateral-item-name"),
    ];
    expect(names.map((field) => field.value)).toEqual(["myfloat", "speed"]);
  });
});

describe("saved subgraphs and their arguments", () => {
  it("names arguments by count and hides them when the selected subgraph is deleted", () => {
    const subgraph = store.createSavedSubGraph("Blur", "gpu");
    click(`#lateral-subgraphs-list [data-subgraph-id="${subgraph.id}"] .lateral-subgraph-type`);
    expect($("#lateral-entry-panel").classList.contains("hidden")).toBe(false);
    for (let i = 0; i < 3; i++) click("#new-entry-arg-btn");
    expect(
      store.getSavedSubGraph(subgraph.id)!.arguments.map((argument) => [argument.name, argument.type]),
    ).toEqual([
      ["arg0", "float"],
      ["arg1", "float"],
      ["arg2", "float"],
    ]);

    click(`#lateral-subgraphs-list [data-subgraph-id="${subgraph.id}"] .lateral-item-delete`);
    expect(store.savedSubGraphs).toEqual([]);
    expect($("#lateral-entry-panel").classList.contains("hidden")).toBe(true);
  });

  it("creates numbered subgraphs of the chosen type and cancels on a click beside the dialog", () => {
    click("#new-subgraph-btn");
    click('#new-subgraph-dialog [data-subgraph-type="cpu"]');
    click("#new-subgraph-btn");
    click("#new-subgraph-dialog");
    click("#new-subgraph-btn");
    click('#new-subgraph-dialog [data-subgraph-type="gpu"]');
    expect(store.savedSubGraphs.map((subgraph) => [subgraph.name, subgraph.type])).toEqual([
      ["SubGraph1", "cpu"],
      ["SubGraph2", "gpu"],
    ]);
    expect(document.getElementById("new-subgraph-dialog")).toBeNull();
  });
});

describe("saves list", () => {
  const record = (fields: Record<string, string>) => ({
    name: "Broken",
    nodes: "[]",
    connections: "[]",
    variables: "[]",
    subgraphs: "[]",
    ...fields,
  });

  it.each([
    ["a text that is not JSON", record({ variables: "[{" }), /^Failed to parse project: /],
    ["a record the host cannot read", null, /^Failed to load project$/],
  ])("leaves the slate alone for %s", async (_case, answer, message) => {
    const variable = store.addVariable({ name: "kept", type: "float", heap: "upload" });
    invoke.mockImplementation(async (command: string) => {
      if (command === "list_projects") return ["Broken"];
      if (answer === null) throw new Error("Project 'Broken' not found");
      return answer;
    });
    await panel.refreshSaves();
    click('#lateral-saves-list [data-project-name="Broken"]');
    await answerQuestion("ask-proceed");
    await vi.waitFor(() => expect(notifications()).toHaveLength(1));
    expect(notifications()[0]).toMatch(message);
    expect(store.variables).toEqual([variable]);
  });
});

describe("loading over a slate", () => {
  const saved = {
    name: "Ocean",
    nodes: JSON.stringify([{ ...new ProjectStore().tasks[0], name: "Loaded entry" }]),
    connections: "[]",
    variables: "[]",
    subgraphs: "[]",
  };

  beforeEach(async () => {
    invoke.mockImplementation(async (command: string) => (command === "list_projects" ? ["Ocean"] : saved));
    await panel.refreshSaves();
  });

  it("asks first when it has unsaved changes, and a refusal keeps them", async () => {
    store.addVariable({ name: "unsaved", type: "float", heap: "upload" });
    click('#lateral-saves-list [data-project-name="Ocean"]');
    expect(await answerQuestion("ask-keep")).toEqual([
      '"UL" has unsaved changes.',
      'Loading "Ocean" into this slate discards them.',
      "Cancel",
      "Discard and load",
    ]);
    await new Promise((settled) => setTimeout(settled));
    expect(invoke).not.toHaveBeenCalledWith("load_project", expect.anything());
    expect(store.variables.map((v) => v.name)).toEqual(["unsaved"]);
  });

  it("loads without asking when nothing is unsaved, as one step that counts as saved", async () => {
    click('#lateral-saves-list [data-project-name="Ocean"]');
    await vi.waitFor(() => expect(notifications()).toEqual(["Graph charged"]));
    expect(document.querySelector(".ask-panel")).toBeNull();
    expect(store.getProjectName("1")).toBe("Ocean");
    expect(store.tasks[0]!.name).toBe("Loaded entry");
    expect(history.isUnsaved("1")).toBe(false);
    history.undo("1");
    expect(store.getProjectName("1")).toBe("UL");
    expect(store.tasks[0]!.name).toBe("Entry");
  });
});
