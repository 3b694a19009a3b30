import { afterEach, describe, expect, it, vi } from "vitest";
import { clockId, entryTaskId, generateId, type IdPrefix } from "./ids";

afterEach(() => vi.restoreAllMocks());

describe("identifiers", () => {
  it.each<IdPrefix>(["task", "conn", "var", "subgraph", "arg", "buffer"])(
    "%s ids read prefix, milliseconds and nine base-36 characters",
    (prefix) => {
      vi.spyOn(Date, "now").mockReturnValue(1767268800123);
      expect(generateId(prefix)).toMatch(new RegExp(`^${prefix}-1767268800123-[0-9a-z]{9}$`));
    },
  );

  it("gives the entry task of a slate its fixed id", () => {
    expect(entryTaskId("3")).toBe("project_3_entry");
  });

  it("keeps clock-only ids unique within one millisecond", () => {
    vi.spyOn(Date, "now").mockReturnValue(4102444800000);
    const ids = [clockId("cpu_node"), clockId("cpu_node"), clockId("conn"), clockId("cpu_node")];
    for (const id of ids) expect(id).toMatch(/^(cpu_node|conn)_\d{13}$/);
    const numbers = ids.map((id) => Number(id.split("_").pop()));
    expect(new Set(numbers).size).toBe(ids.length);
    expect(numbers[0]).toBe(4102444800000);
  });

  it("never hands out a millisecond below one already used when the clock steps back", () => {
    const now = vi.spyOn(Date, "now").mockReturnValue(4102444900000);
    const first = clockId("conn");
    now.mockReturnValue(4102444800000);
    expect(Number(clockId("conn").slice(5))).toBeGreaterThan(Number(first.slice(5)));
  });
});
