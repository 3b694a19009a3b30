import { describe, expect, it } from "vitest";
import {
  callsNamed,
  clearCalls,
  clickWorld,
  dragWorld,
  openEditors,
  selection,
  useCanvasSession,
  toViewport,
  view,
} from "./canvas-fixture";

const session = useCanvasSession();

// Three Add nodes in a row (180 x 120) and an Entry node, which Delete must keep.
const NODES = [
  { id: "a", type: "add", x: 0, y: 0 },
  { id: "b", type: "add", x: 250, y: 0 },
  { id: "c", type: "add", x: 500, y: 0 },
  { id: "entry", type: "subgraph_entry", x: 0, y: 250 },
];
const WIRES = [
  { id: "ab", fromNodeId: "a", fromPinId: "result", toNodeId: "b", toPinId: "a" },
  { id: "bc", fromNodeId: "b", fromPinId: "result", toNodeId: "c", toPinId: "a" },
];
const body = (x: number): [number, number] => [x + 90, 25];

describe("selection by press", () => {
  it.each([
    ["no key on an unselected node", [], ["c"]],
    ["no key on a selected node", [], ["a", "b"], "a"],
    ["Ctrl on a selected node", ["Control"], ["b"], "a"],
    ["Ctrl on an unselected node", ["Control"], ["a", "b", "c"]],
    ["Shift", ["Shift"], ["a", "b", "c"]],
    ["Alt", ["Alt"], ["a"], "b"],
  ] as const)("%s", async (_, keys, expected, target: "a" | "b" | "c" = "c") => {
    const page = await openEditors(session(), { nodes: NODES });
    await clickWorld(page, ...body(0));
    await clickWorld(page, ...body(250), ["Shift"]);
    await clearCalls(page);
    const x = { a: 0, b: 250, c: 500 }[target];
    await clickWorld(page, ...body(x), [...keys]);
    expect(await selection(page)).toEqual(expected);
    expect(await callsNamed(page, "onSelectionChange")).toEqual([[expected]]);
    await page.close();
  });

  it("drags a whole selection by any member, and not the node Ctrl just removed", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await clickWorld(page, ...body(0));
    await clickWorld(page, ...body(250), ["Shift"]);
    await clickWorld(page, ...body(500), ["Shift"]);
    await clearCalls(page);
    await dragWorld(page, body(250), [body(250)[0] + 40, body(250)[1] + 30]);
    const moves = await callsNamed(page, "moveNode");
    expect(moves.slice(-3)).toEqual([
      ["a", 40, 30],
      ["b", 290, 30],
      ["c", 540, 30],
    ]);

    await clearCalls(page);
    await dragWorld(page, [130, 55], [150, 75], { modifiers: ["Control"] });
    expect(await selection(page)).toEqual(["b", "c"]);
    const moved = new Set((await callsNamed(page, "moveNode")).map(([id]) => id));
    expect([...moved]).toEqual(["b", "c"]);
    await page.close();
  });

  it("selects and drags with the middle and right buttons too", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await dragWorld(page, body(500), [body(500)[0] + 10, body(500)[1] + 10], { button: "middle" });
    expect(await selection(page)).toEqual(["c"]);
    expect((await callsNamed(page, "moveNode")).at(-1)).toEqual(["c", 510, 10]);
    expect(await view(page)).toEqual({ zoom: 1, panX: 0, panY: 0 });

    await clickWorld(page, ...body(0), [], "right");
    expect(await selection(page)).toEqual(["a"]);
    expect(await page.locator(".node-search-menu").isVisible()).toBe(true);
    await page.close();
  });
});

describe("selection rectangle", () => {
  // Starts with a and b selected; the rectangle touches b and c, and reaches c only at its edge.
  it.each([
    ["no key", [], ["b", "c"]],
    ["Shift", ["Shift"], ["a", "b", "c"]],
    ["Alt", ["Alt"], ["a"]],
    ["Ctrl", ["Control"], ["a", "c"]],
  ] as const)("%s combines with the selection held before", async (_, keys, expected) => {
    const page = await openEditors(session(), { nodes: NODES });
    await clickWorld(page, ...body(0));
    await clickWorld(page, ...body(250), ["Shift"]);
    await clearCalls(page);
    // Right to left and bottom to top, from empty space below b to c's left edge.
    await dragWorld(page, [500, 200], [300, 100], { modifiers: [...keys] });
    expect(await selection(page)).toEqual(expected);
    expect((await callsNamed(page, "onSelectionChange")).at(-1)).toEqual([expected]);
    await page.close();
  });

  it("clears the selection on a plain press on empty canvas, but not with a key held", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await clickWorld(page, ...body(0));
    await clickWorld(page, 300, 400, ["Shift"]);
    expect(await selection(page)).toEqual(["a"]);
    await clickWorld(page, 300, 400);
    expect(await selection(page)).toEqual([]);
    await page.close();
  });
});

describe("view", () => {
  it("pans with the middle button on empty canvas", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await dragWorld(page, [300, 400], [360, 380], { button: "middle" });
    expect(await view(page)).toEqual({ zoom: 1, panX: 60, panY: -20 });
    expect(await callsNamed(page, "moveNode")).toEqual([]);
    await page.close();
  });

  it("zooms about the pointer, one step per mouse-wheel event, within 0.25..4", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    const pointer = await toViewport(page, 123, 77);
    await page.mouse.move(pointer.x, pointer.y);
    await page.mouse.wheel(0, -300);
    await page.mouse.wheel(0, -53);
    await page.waitForFunction(() => window.canvasTest.view().zoom > 1.2);
    expect((await view(page)).zoom).toBeCloseTo(1.21, 10);
    const still = await toViewport(page, 123, 77);
    expect(still.x).toBeCloseTo(pointer.x, 6);
    expect(still.y).toBeCloseTo(pointer.y, 6);

    for (let i = 0; i < 30; i++) await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => window.canvasTest.view().zoom === 0.25);
    const atClamp = await view(page);
    await page.mouse.wheel(0, 100);
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await view(page)).toEqual(atClamp);
    await page.close();
  });
});

describe("Delete", () => {
  it("removes the selected nodes' wires, then the nodes, but never an entry node", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: WIRES });
    await clickWorld(page, 90, 275);
    await page.keyboard.press("Delete");
    expect(await selection(page)).toEqual(["entry"]);
    expect(await callsNamed(page, "removeNode")).toEqual([]);

    await clickWorld(page, ...body(500), ["Shift"]);
    await clickWorld(page, ...body(250), ["Shift"]);
    await clearCalls(page);
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeConnection")).toEqual([["ab"], ["bc"]]);
    expect(await callsNamed(page, "removeNode")).toEqual([["c"], ["b"]]);
    expect(await selection(page)).toEqual([]);
    expect(await callsNamed(page, "onSelectionChange")).toEqual([[[]]]);
    await page.close();
  });

  it("acts only in the editor last pressed while it is shown, and never from a text field", async () => {
    const page = await openEditors(
      session(),
      { nodes: NODES },
      { nodes: [{ id: "x", type: "add", x: 20, y: 20 }] },
    );
    await clickWorld(page, ...body(0));
    const second = await toViewport(page, 100, 40, 1);
    await page.mouse.click(second.x, second.y);
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeNode", 0)).toEqual([]);
    expect(await callsNamed(page, "removeNode", 1)).toEqual([["x"]]);

    await page.click("#notes");
    await page.keyboard.press("Delete");
    await clickWorld(page, ...body(0));
    await page.click("#notes");
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeNode", 0)).toEqual([]);

    await page.evaluate(() => (document.getElementById("editor-a")!.style.display = "none"));
    await page.locator("body").focus();
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeNode", 0)).toEqual([]);
    await page.close();
  });
});
