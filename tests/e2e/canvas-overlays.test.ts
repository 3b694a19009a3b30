import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  callsNamed,
  clickWorld,
  moveToWorld,
  openEditors,
  useCanvasSession,
  toViewport,
  view,
} from "./canvas-fixture";

const session = useCanvasSession();

const menu = (page: Page) => page.locator(".node-search-menu");
const rows = (page: Page) =>
  page.$$eval(".node-search-results > div", (all) =>
    all.map((row) => `${row.classList[0]}: ${row.textContent}`),
  );

/** Zooms in three steps about one point and pans by a middle drag elsewhere. */
async function moveView(page: Page): Promise<void> {
  const at = await toViewport(page, 200, 150);
  await page.mouse.move(at.x, at.y);
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
  await page.waitForFunction(() => window.canvasTest.view().zoom > 1.3);
  await page.mouse.move(700, 500);
  await page.mouse.down({ button: "middle" });
  await page.mouse.move(640, 470, { steps: 3 });
  await page.mouse.up({ button: "middle" });
}

describe("search menu", () => {
  it("adds the chosen node with its corner exactly where the menu was opened", async () => {
    const page = await openEditors(session(), {});
    await moveView(page);
    const { zoom, panX, panY } = await view(page);
    expect(zoom).toBeCloseTo(1.331, 10);
    expect([panX, panY]).not.toEqual([0, 0]);

    await page.mouse.click(333, 222, { button: "right" });
    expect(await menu(page).boundingBox()).toMatchObject({ x: 333, y: 222 });
    await page.keyboard.type("  VEC ");
    await page.keyboard.press("Enter");
    await expect.poll(() => menu(page).isVisible()).toBe(false);
    const [[type, x, y]] = (await callsNamed(page, "addNode")) as [string, number, number][];
    expect(type).toBe("make_float2");
    // The canvas sits at (40, 30) in the page.
    expect(x).toBeCloseTo((333 - 40 - panX) / zoom, 9);
    expect(y).toBeCloseTo((222 - 30 - panY) / zoom, 9);
    await page.close();
  });

  it("stays inside the window near its edges, and still adds the node where it was opened", async () => {
    const page = await openEditors(session(), {});
    await page.setViewportSize({ width: 1024, height: 700 });
    // The first canvas (40, 30, 800 x 560) ends 20 px above the window's bottom edge.
    for (const [x, y] of [
      [830, 580],
      [50, 580],
      [830, 40],
    ]) {
      await page.mouse.click(x!, y!, { button: "right" });
      const box = (await menu(page).boundingBox())!;
      expect(box.x).toBeGreaterThanOrEqual(0);
      expect(box.y).toBeGreaterThanOrEqual(0);
      expect(box.x + box.width).toBeLessThanOrEqual(1024);
      expect(box.y + box.height).toBeLessThanOrEqual(700);
      await page.keyboard.press("Escape");
    }
    await page.mouse.click(830, 580, { button: "right" });
    await page.keyboard.press("Enter");
    const [[, x, y]] = (await callsNamed(page, "addNode")) as [string, number, number][];
    expect([x, y]).toEqual([790, 550]);
    await page.close();
  });

  it("groups matches under their categories as plain text", async () => {
    const page = await openEditors(session(), {});
    await page.mouse.click(300, 200, { button: "right" });
    await page.keyboard.type("float");
    expect(await rows(page)).toEqual([
      "node-search-category: Constants",
      "node-search-item: Float",
      "node-search-category: Vector",
      "node-search-item: Float2",
      "node-search-item: Float3",
      "node-search-item: Float4",
      "node-search-item: Break Float2",
      "node-search-item: Break Float3",
      "node-search-item: Break Float4",
      "node-search-category: Convert",
      "node-search-item: Uint to Float",
      "node-search-item: Int to Float",
      "node-search-item: Float to Uint",
    ]);
    await page.fill(".node-search-input", "blur");
    expect(await rows(page)).toEqual([
      "node-search-category: Custom Functions",
      "node-search-item: <b>Blur</b>",
    ]);
    expect(await page.locator(".node-search-results b").count()).toBe(0);
    await page.click(".node-search-item");
    expect(await callsNamed(page, "addNode")).toHaveLength(1);
    expect((await callsNamed(page, "addNode"))[0]![0]).toBe("custom_subgraph_x");

    await page.mouse.click(300, 200, { button: "right" });
    await page.keyboard.type("zzz");
    expect(await rows(page)).toEqual(["node-search-empty: No nodes found"]);
    await page.keyboard.press("Enter");
    expect(await menu(page).isVisible()).toBe(true);
    await page.close();
  });

  it("offers only the task types in a task graph", async () => {
    const page = await openEditors(session(), { graph: "task", omit: ["getCustomNodeTypes"] });
    await page.mouse.click(300, 200, { button: "right" });
    expect(await rows(page)).toEqual([
      "node-search-category: Tasks",
      "node-search-item: CPU Task",
      "node-search-item: GPU Task",
    ]);
    await page.close();
  });

  it("closes on Escape and on a click outside, but not on a click inside", async () => {
    const page = await openEditors(session(), {});
    await page.mouse.click(300, 200, { button: "right" });
    await page.click(".node-search-category >> nth=0");
    await page.click(".node-search-input");
    expect(await menu(page).isVisible()).toBe(true);
    await page.keyboard.press("Escape");
    expect(await menu(page).isVisible()).toBe(false);

    await page.mouse.click(300, 200, { button: "right" });
    await page.mouse.click(600, 250, { button: "right" });
    expect(await menu(page).boundingBox()).toMatchObject({ x: 600, y: 250 });
    await page.mouse.click(700, 100);
    expect(await menu(page).isVisible()).toBe(false);
    expect(await callsNamed(page, "addNode")).toEqual([]);
    await page.close();
  });
});

describe("rename field", () => {
  // An Entry node (180 x 120) with an extra output "Radius" in its second row.
  const ENTRY = {
    id: "e",
    type: "subgraph_entry",
    x: 0,
    y: 0,
    pins: {
      outputs: [
        { id: "exec_out", name: "Execute", type: "exec" as const },
        { id: "data_out_0", name: "Radius", type: "data" as const },
      ],
    },
  };
  const field = (page: Page) => page.locator(".node-rename-input");
  const dblclickWorld = async (page: Page, x: number, y: number) => {
    const p = await toViewport(page, x, y);
    await page.mouse.dblclick(p.x, p.y);
  };

  it("renames a node from its header band, and opens it lower down", async () => {
    const page = await openEditors(session(), { nodes: [ENTRY, { id: "a", type: "add", x: 300, y: 0 }] });
    await dblclickWorld(page, 90, 38);
    expect(await field(page).inputValue()).toBe("Entry");
    expect(await field(page).boundingBox()).toMatchObject({ x: 40 + 90 - 60, y: 30 + 38 - 15 });
    await page.keyboard.type("  Blur ");
    await page.keyboard.press("Enter");
    expect(await callsNamed(page, "onNodeRename")).toEqual([["e", "Blur"]]);
    expect(await field(page).isVisible()).toBe(false);

    await dblclickWorld(page, 90, 100);
    await dblclickWorld(page, 390, 20);
    expect(await callsNamed(page, "onNodeDoubleClick")).toEqual([["e"], ["a"]]);
    expect(await callsNamed(page, "onNodeRename")).toHaveLength(1);
    await page.close();
  });

  it.each([
    ["Enter", "Size", "Enter", [["e", "data_out_0", true, "Size"]]],
    ["a click elsewhere", "Size", "click", [["e", "data_out_0", true, "Size"]]],
    ["Escape, and the blur after it", "Size", "Escape", []],
    ["blank text", "   ", "Enter", []],
  ])("renames a pin by its label: %s", async (_, text, end, expected) => {
    const page = await openEditors(session(), { nodes: [ENTRY] });
    // The label "Radius" ends 14 left of the output pin at x 163.
    await dblclickWorld(page, 140, 80);
    expect(await field(page).inputValue()).toBe("Radius");
    await page.keyboard.type(text);
    if (end === "click") await page.mouse.click(700, 500);
    else {
      await page.keyboard.press(end);
      await page.mouse.click(700, 500);
    }
    expect(await callsNamed(page, "onPinRename")).toEqual(expected);
    await page.close();
  });
});

describe("pin input editor", () => {
  // Float2: inputs X and Y with value boxes at x + 17 + 14 + label + 4, rows 55 and 80.
  const FLOAT2 = { id: "f", type: "make_float2", x: 0, y: 0, pinValues: { x: "1.5" } };
  const editor = (page: Page) => page.locator(".pin-input-editor");
  const box = [60, 55] as const;

  it.each([
    ["Enter", "2.25", "Enter", [["f", "x", "2.25"]]],
    ["a single space", " ", "Enter", [["f", "x", " "]]],
    ["an emptied value", "", "Enter", [["f", "x", ""]]],
    ["Escape", "9", "Escape", []],
    ["the loss of focus", "7", "blur", [["f", "x", "7"]]],
  ])("keeps what was typed: %s", async (_, text, end, expected) => {
    const page = await openEditors(session(), { nodes: [FLOAT2, { id: "a", type: "add", x: 300, y: 0 }] });
    await clickWorld(page, 390, 30);
    await clickWorld(page, ...box);
    await expect.poll(() => editor(page).isVisible()).toBe(true);
    expect(await editor(page).inputValue()).toBe("1.5");
    // The press on the box leaves the selection alone, and Delete typed in the field deletes nothing.
    expect(await page.evaluate(() => window.canvasTest.selection())).toEqual(["a"]);
    await page.keyboard.press("Delete");
    await page.keyboard.press("Backspace");
    await page.keyboard.press("Control+A");
    await page.keyboard.press("Backspace");
    await page.keyboard.type(text);
    if (end === "blur") await page.click("#notes");
    else await page.keyboard.press(end);
    await expect.poll(() => editor(page).isVisible()).toBe(false);
    expect(await callsNamed(page, "onPinValueChange")).toEqual(expected);
    expect(await callsNamed(page, "removeNode")).toEqual([]);
    await page.close();
  });

  it("keeps an edit opened just after another lost the focus", async () => {
    const page = await openEditors(session(), { nodes: [{ ...FLOAT2, pinValues: { x: "1.5", y: "8" } }] });
    await clickWorld(page, ...box);
    await expect.poll(() => editor(page).isVisible()).toBe(true);
    const yBox = await toViewport(page, 60, 80);
    // The field loses the focus and, before its 100 ms are up, the Y box is pressed.
    await page.evaluate(({ x, y }) => {
      (document.activeElement as HTMLElement).blur();
      const press = { clientX: x, clientY: y, bubbles: true, cancelable: true };
      window.canvasTest.editor().canvas.dispatchEvent(new MouseEvent("mousedown", press));
      document.dispatchEvent(new MouseEvent("mouseup", press));
    }, yBox);
    await page.waitForTimeout(300);
    expect(await editor(page).isVisible()).toBe(true);
    expect(await editor(page).inputValue()).toBe("8");
    expect(await callsNamed(page, "onPinValueChange")).toEqual([["f", "x", "1.5"]]);
    await page.close();
  });

  it("confirms the open edit when the canvas is pressed, and is at least 60 wide, else the box's width", async () => {
    const page = await openEditors(session(), {
      nodes: [FLOAT2, { id: "k", type: "const_float", x: 0, y: 200 }],
    });
    await clickWorld(page, ...box);
    await expect.poll(() => editor(page).isVisible()).toBe(true);
    await page.keyboard.type("3");
    await clickWorld(page, 400, 400);
    expect(await callsNamed(page, "onPinValueChange")).toEqual([["f", "x", "3"]]);
    expect((await editor(page).boundingBox())?.width).toBeUndefined();

    // 1.1: the box is 55 wide on screen, the editor 60; 1.1 ** 8: both 107.
    for (const [steps, width] of [
      [1, 60],
      [8, 50 * 1.1 ** 8],
    ] as const) {
      await moveToWorld(page, 0, 0, 1);
      for (let i = 0; i < steps; i++) await page.mouse.wheel(0, -100);
      await page.waitForFunction((n) => window.canvasTest.view().zoom > 1.1 ** n - 0.01, steps);
      // The constant's unnamed output has its box left of the pin: from 180 - 17 - 14 - 4 - 50 = 95.
      await clickWorld(page, 100, 255);
      await expect.poll(() => editor(page).isVisible()).toBe(true);
      const corner = await toViewport(page, 95, 247);
      const placed = (await editor(page).boundingBox())!;
      expect([placed.x, placed.y, placed.width]).toEqual([
        expect.closeTo(corner.x, 1),
        expect.closeTo(corner.y, 1),
        expect.closeTo(width, 1),
      ]);
      await page.keyboard.press("Escape");
      await page.evaluate(() => window.canvasTest.editor().resetView());
    }
    await page.close();
  });
});
