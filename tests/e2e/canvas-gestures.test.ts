// Gestures without a middle button or Alt, in Chromium: Space + drag and the touchpad's scroll
// and pinch move the view; a click selects a wire, Delete or its right-click menu removes it;
// the search menu's highlight follows the arrow keys and the pointer; a wired constant keeps
// its value box; a long name is cut, whole on hover.

import type { Page } from "playwright-core";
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
  view,
} from "./canvas-fixture";

const session = useCanvasSession();

// Add nodes: 180 wide, inputs A and B at x + 17 (rows y + 55, y + 80), output Result at x + 163.
const NODES = [
  { id: "a", type: "add", x: 0, y: 0 },
  { id: "b", type: "add", x: 300, y: 0 },
];
const WIRE = { id: "w", fromNodeId: "a", fromPinId: "result", toNodeId: "b", toPinId: "a" };

describe("the view without a middle button", () => {
  it("pans with Space held while dragging, over nodes too, and moves nothing", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await clickWorld(page, 600, 400);
    await page.keyboard.down(" ");
    await dragWorld(page, [90, 100], [150, 60]);
    await page.keyboard.up(" ");
    expect(await view(page)).toEqual({ zoom: 1, panX: 60, panY: -40 });
    expect(await callsNamed(page, "moveNode")).toEqual([]);
    // Released, a drag on a node moves it again.
    await dragWorld(page, [90, 100], [100, 100]);
    expect((await callsNamed(page, "moveNode")).length).toBeGreaterThan(0);
    await page.close();
  });

  it("zooms a step per mouse-wheel notch, pans by a touchpad's scroll, zooms by a pinch", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await moveToWorld(page, 200, 100);
    await page.mouse.wheel(0, 100);
    await expect.poll(async () => (await view(page)).zoom).toBeCloseTo(0.9, 10);

    // A fresh page: a touchpad's scroll goes on for a moment, and a notch right after it pans.
    await page.close();
    const touchpad = await openEditors(session(), { nodes: NODES });
    await moveToWorld(touchpad, 200, 100);
    await touchpad.mouse.wheel(12, 5);
    await touchpad.mouse.wheel(0, 5);
    await expect.poll(() => view(touchpad)).toEqual({ zoom: 1, panX: -12, panY: -10 });

    // A pinch arrives as a wheel event with Ctrl held, by small steps about the pointer.
    await moveToWorld(touchpad, 200, 100);
    const pointer = await toViewport(touchpad, 200, 100);
    await touchpad.keyboard.down("Control");
    await touchpad.mouse.wheel(0, -10);
    await touchpad.keyboard.up("Control");
    await expect.poll(async () => (await view(touchpad)).zoom).toBeCloseTo(Math.exp(0.1), 10);
    const still = await toViewport(touchpad, 200, 100);
    expect(still.x).toBeCloseTo(pointer.x, 6);
    expect(still.y).toBeCloseTo(pointer.y, 6);
    await touchpad.close();
  });
});

describe("a wire", () => {
  /** The wire is 2 wide on row 55; a highlight shows beside it. */
  const besideWire = async (page: Page) => {
    const at = await toViewport(page, 240, 58.5);
    return (await pixel(page, at.x, at.y))[3];
  };

  it("is selected by a click, highlighted, and removed by Delete", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    await clickWorld(page, 90, 100);
    await moveToWorld(page, 240, 300);
    expect(await besideWire(page)).toBe(0);
    await clickWorld(page, 240, 56);
    await moveToWorld(page, 240, 300);
    expect(await besideWire(page)).toBeGreaterThan(0);
    // Selecting the wire gave up the node's selection, so Delete takes the wire only.
    expect(await page.evaluate(() => window.canvasTest.selection())).toEqual([]);
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeConnection")).toEqual([["w"]]);
    expect(await callsNamed(page, "removeNode")).toEqual([]);
    await page.close();
  });

  it("offers Delete wire on a right click, and a click elsewhere deselects it", async () => {
    const page = await openEditors(session(), { nodes: NODES, connections: [WIRE] });
    await clickWorld(page, 240, 56, [], "right");
    const wireMenu = page.locator(".canvas-context-menu:not(.hidden)");
    await expect.poll(() => wireMenu.textContent()).toBe("Delete wire");
    expect(await page.locator(".node-search-menu:not(.hidden)").count()).toBe(0);
    await page.keyboard.press("Escape");
    await expect.poll(() => wireMenu.count()).toBe(0);

    await clickWorld(page, 600, 400);
    await page.keyboard.press("Delete");
    expect(await callsNamed(page, "removeConnection")).toEqual([]);

    await clickWorld(page, 240, 56, [], "right");
    await wireMenu.locator("button").click();
    expect(await callsNamed(page, "removeConnection")).toEqual([["w"]]);
    // A right click on empty canvas still opens the search menu.
    await clickWorld(page, 600, 400, [], "right");
    await page.locator(".node-search-menu:not(.hidden)").waitFor();
    await page.close();
  });
});

describe("the search menu", () => {
  const highlighted = (page: Page) => page.locator(".node-search-item.highlighted").textContent();

  it("moves one highlight by the arrow keys and the pointer, and Enter takes it", async () => {
    const page = await openEditors(session(), {});
    await page.mouse.click(300, 200, { button: "right" });
    await page.keyboard.type("float");
    const names = await page.$$eval(".node-search-item", (items) => items.map((item) => item.textContent));
    expect(names.length).toBeGreaterThan(2);
    expect(await highlighted(page)).toBe(names[0]);
    await page.keyboard.press("ArrowDown");
    await page.keyboard.press("ArrowDown");
    expect(await highlighted(page)).toBe(names[2]);
    await page.keyboard.press("ArrowUp");
    expect(await highlighted(page)).toBe(names[1]);
    // Up from the first goes round to the last.
    await page.keyboard.press("ArrowUp");
    await page.keyboard.press("ArrowUp");
    expect(await highlighted(page)).toBe(names.at(-1));

    // The pointer takes the highlight over; the keys go on from there.
    await page.locator(".node-search-item").nth(1).hover();
    expect(await page.locator(".node-search-item.highlighted").count()).toBe(1);
    expect(await highlighted(page)).toBe(names[1]);
    await page.keyboard.press("ArrowDown");
    expect(await highlighted(page)).toBe(names[2]);
    const chosen = await page.locator(".node-search-item.highlighted").getAttribute("data-type-id");
    await page.keyboard.press("Enter");
    expect(await callsNamed(page, "addNode")).toEqual([[chosen, expect.any(Number), expect.any(Number)]]);
    expect(await page.locator(".node-search-menu:not(.hidden)").count()).toBe(0);
    await page.close();
  });
});

describe("a Float constant", () => {
  it("keeps its value box on show and editable while its output is wired", async () => {
    const page = await openEditors(session(), {
      nodes: [
        { id: "f", type: "const_float", x: 0, y: 0, pinValues: { value: "0.25" } },
        { id: "b", type: "add", x: 300, y: 0 },
      ],
      connections: [{ id: "w", fromNodeId: "f", fromPinId: "value", toNodeId: "b", toPinId: "a" }],
    });
    // The output's box ends 4 before the pin's label gap: from 163 - 14 - 54 to 163 - 18, row 55.
    await clickWorld(page, 120, 55);
    const editor = page.locator(".pin-input-editor:visible");
    expect(await editor.inputValue()).toBe("0.25");
    await editor.fill("0.5");
    await editor.press("Enter");
    expect(await callsNamed(page, "onPinValueChange")).toEqual([["f", "value", "0.5"]]);
    await page.close();
  });
});

describe("a long task name", () => {
  it("is cut short of the task's dot and picture, and shown whole as the hover text", async () => {
    const name = `Task ${"named at great length ".repeat(6)}end`;
    const page = await openEditors(session(), {
      graph: "task",
      nodes: [{ id: "t", type: "gpu", x: 100, y: 100, name }],
    });
    // The title row, 25 below the top: nothing is drawn past the node's right edge (x 300).
    const beyond = await toViewport(page, 310, 125);
    expect((await pixel(page, beyond.x, beyond.y))[3]).toBe(0);
    await moveToWorld(page, 200, 150);
    expect(await page.locator("#editor-a canvas").getAttribute("title")).toBe(name);
    await page.close();
  });
});
