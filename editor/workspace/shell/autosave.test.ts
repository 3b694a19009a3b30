// @vitest-environment happy-dom
import { describe, expect, it, vi } from "vitest";
import { ProjectStore } from "../../model/store";
import { registerAutosave, restoreAutosave, SUBGRAPHS_KEY, VARIABLES_KEY } from "./autosave";

function memoryStorage(entries: Record<string, string> = {}): Storage {
  const values = new Map(Object.entries(entries));
  return {
    get length() {
      return values.size;
    },
    clear: () => values.clear(),
    getItem: (key) => values.get(key) ?? null,
    key: (index) => [...values.keys()][index] ?? null,
    removeItem: (key) => void values.delete(key),
    setItem: (key, value) => void values.set(key, String(value)),
  };
}

describe("local autosave", () => {
  it("writes only slates that have variables or subgraphs, keyed by slate id", () => {
    const store = new ProjectStore();
    const storage = memoryStorage();
    registerAutosave(store, storage);
    store.setActiveProject("3");
    const variable = store.addVariable({ name: "speed", type: "float", heap: "default" });
    store.createSavedSubGraph("Blur", "gpu");

    expect(JSON.parse(storage.getItem(VARIABLES_KEY)!)).toEqual({ "3": [variable] });
    expect(Object.keys(JSON.parse(storage.getItem(SUBGRAPHS_KEY)!))).toEqual(["3"]);
  });

  it("restores both keys of a slate although restoring the first rewrites the second", () => {
    const saved = new ProjectStore();
    saved.setActiveProject("2");
    const variable = saved.addVariable({ name: "speed", type: "float", heap: "upload" });
    const subgraph = saved.createSavedSubGraph("Blur", "cpu");
    const storage = memoryStorage({
      [VARIABLES_KEY]: JSON.stringify({ "2": [variable] }),
      [SUBGRAPHS_KEY]: JSON.stringify({ "2": [subgraph], "4": [] }),
    });

    const store = new ProjectStore();
    registerAutosave(store, storage);
    restoreAutosave(store, storage);

    expect(store.getVariablesForProject("2")).toEqual([variable]);
    expect(store.getSavedSubGraphsForProject("2")).toEqual([subgraph]);
    expect(JSON.parse(storage.getItem(VARIABLES_KEY)!)).toEqual({ "2": [variable] });
  });

  it("skips a value that does not parse and still restores the other", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const storage = memoryStorage({
      [SUBGRAPHS_KEY]: "{not json",
      [VARIABLES_KEY]: JSON.stringify({ "1": [{ id: "var-1", name: "v", type: "float4", heap: "default" }] }),
    });
    const store = new ProjectStore();
    restoreAutosave(store, storage);

    expect(store.getVariablesForProject("1")).toHaveLength(1);
    expect(log).toHaveBeenCalledWith("Failed to load subgraphs from storage:", expect.any(SyntaxError));
    log.mockRestore();
  });

  it.each([
    [VARIABLES_KEY, '{"1":[null],"2":[{"id":"var-1","name":"v","type":"float4","heap":"default"}]}'],
    [
      SUBGRAPHS_KEY,
      '{"1":[null],"2":[{"id":"sg","name":"S","type":"gpu","arguments":[],"outputs":[],"nodeGraph":{"nodes":[],"connections":[]}}]}',
    ],
    [VARIABLES_KEY, '{"2":[{"id":"var-1","name":"v","type":"float4","heap":"default"}],"3":{"length":1}}'],
  ])("checks %s as strictly as a whole slate (%s): restores slate 2, keeps the value aside", (key, text) => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const storage = memoryStorage({ [key]: text });
    const store = new ProjectStore();
    registerAutosave(store, storage);
    expect(() => restoreAutosave(store, storage)).not.toThrow();
    const restored =
      key === VARIABLES_KEY ? store.getVariablesForProject("2") : store.getSavedSubGraphsForProject("2");
    expect(restored).toHaveLength(1);
    expect(store.getVariablesForProject("1")).toEqual([]);
    expect(storage.getItem(`${key}_refused_1`)).toBe(text);
    vi.restoreAllMocks();
  });

  it("keeps editing when the storage refuses a write", () => {
    const log = vi.spyOn(console, "error").mockImplementation(() => {});
    const storage = memoryStorage();
    storage.setItem = () => {
      throw new Error("quota exceeded");
    };
    const store = new ProjectStore();
    registerAutosave(store, storage);
    expect(() => store.addVariable({ name: "v", type: "float4", heap: "default" })).not.toThrow();
    expect(log).toHaveBeenCalledWith("Failed to auto-save variables:", expect.any(Error));
    log.mockRestore();
  });
});
