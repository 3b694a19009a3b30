// @vitest-environment happy-dom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { ProjectHistory } from "../../model/history";
import { ProjectStore } from "../../model/store";
import { restoreSlates, SLATES_KEY, SlateAutosave } from "./slate-autosave";
import { MAX_SUBGRAPH_NESTING } from "./slate-records";

const REFUSED_COPY = `${SLATES_KEY}_refused_1`;

const notifications = () =>
  [...document.querySelectorAll(".save-notification-text")].map((t) => t.textContent);

beforeEach(() => {
  document.body.innerHTML = "";
  localStorage.clear();
  vi.useFakeTimers();
  vi.spyOn(console, "error").mockImplementation(() => {});
  vi.spyOn(console, "log").mockImplementation(() => {});
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** A store with work in slate 3, kept by a running autosave; answers the stored text. */
async function workStoredBy(): Promise<{ store: ProjectStore; text: string }> {
  const store = new ProjectStore();
  const history = new ProjectHistory(store);
  new SlateAutosave(store, history, localStorage).start();
  store.setActiveProject("3");
  const task = store.createTask("gpu", "Blur", { x: 10, y: 20 });
  task.nodeGraph.nodes.push({
    id: "n1",
    type: "add",
    x: 1,
    y: 2,
    inputs: [],
    outputs: [],
    data: { name: "Add", pinValues: { a: "2" } },
  });
  store.emit("task-graph-changed");
  store.addVariable({ name: "speed", type: "float", heap: "default" });
  store.createSavedSubGraph("Soft", "gpu");
  store.setProjectName("3", "Ocean");
  await Promise.resolve();
  return { store, text: localStorage.getItem(SLATES_KEY) ?? "" };
}

describe("whole-slate autosave", () => {
  it("writes a moment after the last change, not during the edits", async () => {
    const { store } = await workStoredBy();
    expect(localStorage.getItem(SLATES_KEY)).toBeNull();
    vi.advanceTimersByTime(1000);
    const stored = JSON.parse(localStorage.getItem(SLATES_KEY)!);
    expect(stored.slates["3"]).toMatchObject({ name: "Ocean", unsaved: true });
    expect(stored.slates["3"].tasks).toEqual(store.getTaskGraphForProject("3").tasks);
    expect(stored.slates["1"]).toMatchObject({ name: "UL", unsaved: false });
  });

  it("brings every slate back whole, unsaved marks included", async () => {
    const { store } = await workStoredBy();
    vi.advanceTimersByTime(1000);
    const restored = new ProjectStore();
    const marks = restoreSlates(restored, localStorage);
    for (const slateId of ["1", "2", "3", "4"]) {
      expect(JSON.stringify(restored.slateContent(slateId))).toBe(
        JSON.stringify(store.slateContent(slateId)),
      );
    }
    expect(marks?.get("3")).toEqual({ unsaved: true, savedProject: null });
    expect(marks?.get("1")).toEqual({ unsaved: false, savedProject: null });
  });

  it.each([
    ["text that is not JSON", "{", /^Autosaved slates not restored: it is damaged \(/],
    ["another program's value", JSON.stringify({ slates: {} }), /not written by this version of Volmar$/],
    [
      "a node without its pins",
      JSON.stringify({
        format: "volmar-slates",
        version: 1,
        slates: {
          "2": {
            name: "X",
            tasks: [
              {
                id: "t",
                name: "T",
                type: "cpu",
                position: { x: 0, y: 0 },
                nodeGraph: { nodes: [{ id: "n", type: "add", x: 0, y: 0, data: {} }], connections: [] },
              },
            ],
            connections: [],
            variables: [],
            subgraphs: [],
          },
        },
      }),
      /\(slate 2\.tasks\[0\]\.nodeGraph\.nodes\[0\]\.inputs is not a list\)$/,
    ],
  ])("refuses %s with a notification, keeps it aside and changes nothing", (_case, text, message) => {
    localStorage.setItem(SLATES_KEY, text);
    const store = new ProjectStore();
    const before = JSON.stringify(store.slateContent("2"));
    expect(restoreSlates(store, localStorage)?.has("2") ?? false).toBe(false);
    expect(notifications()).toHaveLength(1);
    expect(notifications()[0]).toMatch(message);
    expect(localStorage.getItem(REFUSED_COPY)).toBe(text);
    expect(JSON.stringify(store.slateContent("2"))).toBe(before);
  });

  it("restores every valid slate beside a damaged one, and keeps each refusal's copy", async () => {
    const { store } = await workStoredBy();
    store.setActiveProject("1");
    store.addVariable({ name: "kept", type: "float", heap: "upload" });
    await Promise.resolve();
    vi.advanceTimersByTime(1000);
    const record = JSON.parse(localStorage.getItem(SLATES_KEY)!);
    record.slates["2"].variables = [null];
    const damaged = JSON.stringify(record);
    localStorage.setItem(SLATES_KEY, damaged);

    const restored = new ProjectStore();
    expect([...restoreSlates(restored, localStorage)!.keys()]).toEqual(["1", "3", "4"]);
    expect(restored.getVariablesForProject("1").map((v) => v.name)).toEqual(["kept"]);
    expect(restored.getProjectName("3")).toBe("Ocean");
    expect(notifications()).toEqual([
      "Autosaved slate 2 not restored: it is damaged (slate 2.variables[0] is not a record)",
    ]);
    expect(localStorage.getItem(REFUSED_COPY)).toBe(damaged);

    // Refused again at the next start: the first copy stays, the second goes beside it.
    localStorage.setItem(SLATES_KEY, "{");
    restoreSlates(new ProjectStore(), localStorage);
    expect(localStorage.getItem(REFUSED_COPY)).toBe(damaged);
    expect(localStorage.getItem(`${SLATES_KEY}_refused_2`)).toBe("{");
  });

  it.each([
    [
      5000,
      "is refused",
      /slate 4\.tasks\[0\]\.nodeGraph(\.nodes\[0\]\.data\.subgraph)+\.nodes\[0\] nests subgraphs more than 64 deep\)$/,
    ],
    [MAX_SUBGRAPH_NESTING, "is restored", null],
  ])(
    "a slate with subgraphs nested %i deep %s, without overflowing the stack",
    (depth, _outcome, message) => {
      // Written out as text: serialising so deep a value would overflow the stack itself.
      let graph = '{"nodes":[],"connections":[]}';
      for (let i = 0; i < depth; i++) {
        const node = `{"id":"s${i}","type":"subgraph","x":0,"y":0,"inputs":[],"outputs":[],"data":{"subgraph":${graph}}}`;
        graph = `{"nodes":[${node}],"connections":[]}`;
      }
      const task = `{"id":"t","name":"T","type":"gpu","position":{"x":0,"y":0},"nodeGraph":${graph}}`;
      const slate = `{"name":"Deep","tasks":[${task}],"connections":[],"variables":[],"subgraphs":[],"unsaved":true}`;
      const text = `{"format":"volmar-slates","version":1,"slates":{"4":${slate}}}`;
      localStorage.setItem(SLATES_KEY, text);
      const store = new ProjectStore();
      const restored = restoreSlates(store, localStorage)!;
      if (message) {
        expect(restored.size).toBe(0);
        expect(notifications()[0]).toMatch(message);
        expect(localStorage.getItem(REFUSED_COPY)).toBe(text);
      } else {
        expect(restored.get("4")).toEqual({ unsaved: true, savedProject: null });
        expect(notifications()).toEqual([]);
        // What follows a restore copies and compares the slate whole.
        expect(() => new ProjectHistory(store).reset("4", { saved: false })).not.toThrow();
      }
    },
  );

  it("says plainly, and waits for an answer, when a refused value cannot be kept", () => {
    const values = new Map([[SLATES_KEY, "{"]]);
    const full = {
      getItem: (key: string) => values.get(key) ?? null,
      setItem: (key: string, value: string) => {
        if (key !== SLATES_KEY) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        values.set(key, value);
      },
    } as Storage;
    expect(restoreSlates(new ProjectStore(), full)).toBeNull();
    expect(document.querySelector(".ask-text")?.textContent).toBe(
      "Autosaved slates could not be restored, and no copy of it could be kept.",
    );
    expect(document.querySelector(".ask-detail")?.textContent).toMatch(
      /^It is damaged \(.*\)\. The web view's storage has no room left for a copy\. The next autosave replaces it\.$/,
    );
    expect(document.activeElement?.textContent).toBe("OK");
  });

  it("says once, not on every edit, that writing fails", async () => {
    const store = new ProjectStore();
    const history = new ProjectHistory(store);
    const full = {
      ...localStorage,
      getItem: () => null,
      setItem: () => {
        throw new Error("quota exceeded");
      },
    } as unknown as Storage;
    new SlateAutosave(store, history, full).start();
    for (let i = 0; i < 3; i++) {
      store.addVariable({ name: `v${i}`, type: "float", heap: "upload" });
      await Promise.resolve();
      vi.advanceTimersByTime(1000);
    }
    expect(notifications()).toEqual(["Autosave failed: quota exceeded"]);
  });
});
