import { describe, expect, it } from "vitest";
import { NODE_GRAPH_CONFIG, TASK_GRAPH_CONFIG } from "./config";
import { fitTitle, titleRoom } from "./node-title";

/** Every character 7 wide, "…" too. */
const measure = (text: string) => 7 * [...text].length;

describe("node titles", () => {
  it.each([
    ["a name that fits stays whole", "Blur", 70, "Blur"],
    ["a name exactly as wide as the room stays whole", "0123456789", 70, "0123456789"],
    ["a longer one is cut with an ellipsis inside the room", "0123456789A", 70, "012345678…"],
    ["blanks before the cut go", "Blur pass two", 40, "Blur…"],
    ["characters outside the first plane are never split", "😀😀😀😀😀😀", 30, "😀😀😀…"],
    ["no room leaves the ellipsis alone", "Blur", 3, "…"],
  ])("%s", (_case, name, room, shown) => {
    expect(fitTitle(name, room, measure)).toBe(shown);
  });

  it("keeps a task's title clear of its dot and its picture, a node's of its sides", () => {
    expect(titleRoom(200, TASK_GRAPH_CONFIG)).toBe(112);
    expect(titleRoom(180, NODE_GRAPH_CONFIG)).toBe(160);
  });
});
