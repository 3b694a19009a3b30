import { describe, expect, it } from "vitest";
import { canAccessHeap } from "./heap";

describe("heap access", () => {
  it.each([
    ["cpu", "upload", false, true],
    ["cpu", "default", false, false],
    ["cpu", "readback", true, false],
    ["gpu", "upload", true, false],
    ["gpu", "default", true, true],
    ["gpu", "readback", false, true],
  ])("a %s task on a %s variable: get %s, set %s", (taskType, heap, get, set) => {
    expect(canAccessHeap(heap, taskType, "get")).toBe(get);
    expect(canAccessHeap(heap, taskType, "set")).toBe(set);
  });

  it.each([
    ["another heap", "shared", "gpu", "get"],
    ["a missing heap", undefined, "gpu", "get"],
    ["a null heap", null, "cpu", "set"],
    ["another task type", "default", "task", "get"],
    ["a missing task type", "default", null, "set"],
    ["another operation", "default", "gpu", "delete"],
    ["an inherited property name", "constructor", "gpu", "get"],
    ["a heap in capitals", "DEFAULT", "gpu", "get"],
  ])("refuses %s", (_, heap, taskType, operation) => {
    expect(canAccessHeap(heap, taskType, operation)).toBe(false);
  });
});
