// Fixing wires on the canvas: lifting a wire off its input, Alt+click on a wire, the halo of the
// wire under the pointer, and the mark on an input that holds two wires.

import { describe, expect, it } from "vitest";
import {
  callsNamed,
  clickWorld,
  dragWorld,
  moveToWorld,
  openEditors,
  pixel,
  toViewport,
  useCanvasSession,
} from "./canvas-fixture";

const session = useCanvasSession();

// Add nodes: 180 wide, inputs A and B at x + 17 (rows y + 55, y + 80), output Result at x + 163.
const NODES = [
  { id: "a", type: "add", x: 0, y: 0 },
  { id: "b", type: "add", x: 300, y: 0 },
  { id: "c", type: "add", x: 0, y: 200 },
];
const WIRE = { id: "w", fromNodeId: "a", fromPinId: "result", toNodeId: "b", toPinId: "a" };
const INPUT_A: [number, number] = [317, 55];

describe("a wire lifted off its input", () => {
  it.each([
    ["released on empty canvas goes", [600, 400], [["removeConnection", "w"]]],
    [
      "released on another input moves there",
      [317, 80],
      [
        ["removeConnection", "w"],
        ["addConnection", "a", "result", "b", "b"],
      ],
    ],
    [
      "released on a node's body goes to that node",
      [90, 260],
      [
        ["removeConnection", "w"],
        ["addConnection", "a", "result", "c", "__auto_create__"],
      ],
    ],
    ["put back on its own input stays", INPUT_A, []],
  ] as const)("%s", async (_, to, expected) => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    await dragWorld(page, INPUT_A, [...to]);
    const calls = await page.evaluate(() =>
      window.canvasTest.calls().filter((call) => ["addConnection", "removeConnection"].includes(call[0])),
    );
    expect(calls).toEqual(expected);
    await page.close();
  });

  it("is drawn from its output to the pointer while carried, not in its old place", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    const middle = await toViewport(page, 240, 55);
    expect((await pixel(page, middle.x, middle.y))[3]).toBeGreaterThan(0);
    const start = await toViewport(page, ...INPUT_A);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    // Straight down from the output: the carried wire runs on x = 163, the old row is empty.
    const below = await toViewport(page, 163, 450);
    await page.mouse.move(below.x, below.y, { steps: 3 });
    expect((await pixel(page, middle.x, middle.y))[3]).toBe(0);
    const onCarried = await toViewport(page, 163, 300);
    expect((await pixel(page, onCarried.x, onCarried.y))[3]).toBeGreaterThan(0);
    await page.mouse.up();
    await page.close();
  });

  it("starts a new wire from an input that has none", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    await dragWorld(page, [317, 80], [163, 255]);
    expect(await callsNamed(page, "addConnection")).toEqual([["c", "result", "b", "b"]]);
    expect(await callsNamed(page, "removeConnection")).toEqual([]);
    await page.close();
  });
});

describe("the wire under the pointer", () => {
  it("gets a halo, and Alt+click removes it while a plain click does not", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    // The wire is 2 wide on row 55; its halo reaches 3.5 either side.
    const beside = await toViewport(page, 240, 57.5);
    expect((await pixel(page, beside.x, beside.y))[3]).toBe(0);
    await moveToWorld(page, 240, 58);
    expect((await pixel(page, beside.x, beside.y))[3]).toBeGreaterThan(0);
    await moveToWorld(page, 240, 150);
    expect((await pixel(page, beside.x, beside.y))[3]).toBe(0);

    await clickWorld(page, 240, 56);
    expect(await callsNamed(page, "removeConnection")).toEqual([]);
    await clickWorld(page, 240, 56, ["Alt"]);
    expect(await callsNamed(page, "removeConnection")).toEqual([["w"]]);
    await page.close();
  });
});

describe("an input holding two wires", () => {
  const badge = async (page: Awaited<ReturnType<typeof openEditors>>) => {
    // The badge sits 12 in from the node's top-right corner; sample its red beside the "!".
    const at = await toViewport(page, 300 + 180 - 12 - 5, 12);
    return pixel(page, at.x, at.y);
  };

  it("is marked on its node, an execution input with two is not", async () => {
    const twoIntoData = [WIRE, { ...WIRE, id: "w2", fromNodeId: "c" }];
    const page = await openEditors(session(), { nodes: NODES, connections: twoIntoData });
    expect(await badge(page)).toEqual([239, 68, 68, 255]);
    await page.close();

    const exec = await openEditors(session(), {
      nodes: [
        { id: "e", type: "subgraph_entry", x: 0, y: 0 },
        { id: "s", type: "sequence", x: 0, y: 200 },
        { id: "b", type: "subgraph_result", x: 300, y: 0 },
      ],
      connections: [
        { id: "x1", fromNodeId: "e", fromPinId: "exec_out", toNodeId: "b", toPinId: "exec_in" },
        { id: "x2", fromNodeId: "s", fromPinId: "then_0", toNodeId: "b", toPinId: "exec_in" },
      ],
    });
    expect(await badge(exec)).not.toEqual([239, 68, 68, 255]);
    await exec.close();
  });
});
