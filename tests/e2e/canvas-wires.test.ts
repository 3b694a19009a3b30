import { describe, expect, it } from "vitest";
import {
  callsNamed,
  clickWorld,
  dragWorld,
  moveToWorld,
  openEditors,
  openEditorsAt,
  pixel,
  useCanvasSession,
  toViewport,
} from "./canvas-fixture";

const session = useCanvasSession();

// Add nodes are 180 x 120 with inputs A, B at x + 17 and output Result at x + 163, rows at y + 55 and
// y + 80. The Branch is 200 wide: Execute and Condition in, True and False (exec) out at x + 183.
const NODES = [
  { id: "a", type: "add", x: 0, y: 0 },
  { id: "b", type: "add", x: 300, y: 0 },
  { id: "br", type: "branch", x: 300, y: 200 },
  { id: "seq", type: "sequence", x: 600, y: 200 },
];
const RESULT_A: [number, number] = [163, 55];

describe("connection gesture", () => {
  it.each([
    ["output to input", RESULT_A, [317, 55], [["a", "result", "b", "a"]]],
    ["input to output, output end first", [317, 80], RESULT_A, [["a", "result", "b", "b"]]],
    ["data output onto a node body", RESULT_A, [390, 30], [["a", "result", "b", "__auto_create__"]]],
    ["data output onto an exec input", RESULT_A, [317, 255], []],
    ["input onto a node body", [317, 55], [90, 30], []],
    ["onto its own start node", RESULT_A, [17, 80], []],
    ["exec output to exec input", [483, 255], [617, 255], [["br", "true", "seq", "exec_in"]]],
  ] as const)("%s", async (_, from, to, expected) => {
    const page = await openEditors(session(), { nodes: NODES });
    await dragWorld(page, [...from], [...to]);
    expect(await callsNamed(page, "addConnection")).toEqual(expected);
    expect(await callsNamed(page, "moveNode")).toEqual([]);
    await page.close();
  });

  it("draws a pending wire to the pointer and removes it on release, with or without addConnection", async () => {
    const page = await openEditors(session(), { nodes: NODES, omit: ["addConnection"] });
    const start = await toViewport(page, ...RESULT_A);
    await page.mouse.move(start.x, start.y);
    await page.mouse.down();
    // A horizontal wire to a point in empty space: its middle lies on the row.
    await page.mouse.move(start.x + 240, start.y + 160, { steps: 3 });
    await page.mouse.move(start.x + 240, start.y, { steps: 2 });
    expect(await pixel(page, start.x + 60, start.y)).toEqual([74, 158, 255, 255]);
    await page.mouse.up();
    expect((await pixel(page, start.x + 60, start.y))[3]).toBe(0);
    await page.close();
  });
});

describe("drawn colours", () => {
  it("strokes the pin under the pointer in its hover colour, on its own side only", async () => {
    const page = await openEditors(session(), { nodes: [{ id: "w", type: "write_cell_state", x: 0, y: 0 }] });
    // Cell is the second row on both sides; the node is 200 wide.
    const input = await toViewport(page, 17 + 7, 80);
    const output = await toViewport(page, 183 + 7, 80);
    expect(await pixel(page, input.x, input.y)).toEqual([42, 110, 184, 255]);
    await moveToWorld(page, 183, 80);
    expect(await pixel(page, output.x, output.y)).toEqual([74, 158, 255, 255]);
    expect(await pixel(page, input.x, input.y)).toEqual([42, 110, 184, 255]);
    await moveToWorld(page, 100, 400);
    expect(await pixel(page, output.x, output.y)).toEqual([42, 110, 184, 255]);
    await page.close();
  });

  it("draws in layout pixels on a backing store scaled by the device pixel ratio", async () => {
    const page = await openEditorsAt(2, session(), {
      nodes: [{ id: "w", type: "write_cell_state", x: 0, y: 0 }],
    });
    const canvas = await page.evaluate(() => {
      const { width, height } = window.canvasTest.editor().canvas;
      return { width, height };
    });
    expect(canvas).toEqual({ width: 1600, height: 1120 });
    const input = await toViewport(page, 17 + 7, 80);
    expect(await pixel(page, input.x, input.y)).toEqual([42, 110, 184, 255]);
    await page.close();
  });

  it("colours a wire by its start pin and fades it towards its end", async () => {
    const page = await openEditors(session(), {
      nodes: NODES,
      connections: [
        { id: "data", fromNodeId: "a", fromPinId: "result", toNodeId: "b", toPinId: "a" },
        { id: "exec", fromNodeId: "br", fromPinId: "true", toNodeId: "seq", toPinId: "exec_in" },
      ],
    });
    const nearData = await toViewport(page, 183, 55);
    const nearExec = await toViewport(page, 503, 255);
    const endOfData = await toViewport(page, 296, 55);
    expect(await pixel(page, nearData.x, nearData.y)).toEqual([74, 158, 255, 255]);
    expect(await pixel(page, nearExec.x, nearExec.y)).toEqual([136, 136, 136, 255]);
    expect((await pixel(page, endOfData.x, endOfData.y))[3]).toBeLessThan(140);
    await page.close();
  });
});

describe("pin controls", () => {
  it("toggles a free switch, which shows its pin, but not a wired one", async () => {
    const read = { id: "r", type: "read", x: 0, y: 0 };
    const wired = { id: "w", type: "read", x: 300, y: 0 };
    const page = await openEditors(session(), {
      nodes: [read, wired, { id: "m", type: "add", x: 0, y: 300 }],
      connections: [{ id: "c", fromNodeId: "m", fromPinId: "result", toNodeId: "w", toPinId: "where_mode" }],
    });
    await clickWorld(page, 27, 105);
    expect(await callsNamed(page, "onSwitchToggle")).toEqual([["r", "where_mode", true]]);
    // Where now occupies the fourth row and takes wires.
    await dragWorld(page, [163, 355], [17, 130]);
    expect(await callsNamed(page, "addConnection")).toEqual([["m", "result", "r", "where_in"]]);

    await clickWorld(page, 327, 105);
    expect(await callsNamed(page, "onSwitchToggle")).toHaveLength(1);
    expect(await page.evaluate(() => window.canvasTest.selection())).toEqual(["w"]);
    await page.close();
  });

  it("adds pins from the buttons of entry nodes", async () => {
    const page = await openEditors(session(), { nodes: [{ id: "e", type: "subgraph_entry", x: 0, y: 0 }] });
    // Entry: 180 wide, Execute out in row 0, the button in row 1.
    await clickWorld(page, 163, 80);
    expect(await callsNamed(page, "onAddPin")).toEqual([["e", true]]);
    await page.close();
  });
});
