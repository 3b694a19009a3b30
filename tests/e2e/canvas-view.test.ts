// Getting the view back: F frames the selection or every node, Home returns to zoom 1 at the
// origin, and the corner controls show the zoom and frame every node.

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { clickWorld, openEditors, toViewport, useCanvasSession, view } from "./canvas-fixture";

const session = useCanvasSession();

// An entry and a result node as a new task places them: the result lies past the 800-wide canvas.
const NODES = [
  { id: "entry", type: "subgraph_entry", x: 100, y: 400 },
  { id: "mid", type: "add", x: 600, y: 100 },
  { id: "result", type: "subgraph_result", x: 1250, y: 400 },
];

/** Whether a world rectangle lies wholly inside the first editor's canvas on screen. */
async function onShow(page: Page, left: number, top: number, width: number, height: number) {
  const rect = await page.evaluate(() => window.canvasTest.editor().canvas.getBoundingClientRect().toJSON());
  const a = await toViewport(page, left, top);
  const b = await toViewport(page, left + width, top + height);
  return a.x >= rect.left && a.y >= rect.top && b.x <= rect.right && b.y <= rect.bottom;
}

const readout = (page: Page) => page.locator("#editor-a .canvas-zoom-readout").textContent();

describe("framing", () => {
  it("F frames every node, or only the selection, never past zoom 1", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    expect(await onShow(page, 1250, 400, 180, 95)).toBe(false);
    await page.keyboard.press("f");
    expect(await onShow(page, 100, 100, 1330, 395)).toBe(true);
    const zoom = (await view(page)).zoom;
    expect(zoom).toBeLessThan(1);
    expect(await readout(page)).toBe(`${Math.round(zoom * 100)}%`);

    await clickWorld(page, 1300, 470);
    await page.keyboard.press("F");
    expect((await view(page)).zoom).toBe(1);
    expect(await onShow(page, 1250, 400, 180, 95)).toBe(true);
    expect(await onShow(page, 100, 400, 180, 95)).toBe(false);
    await page.close();
  });

  it("Home and a click on the readout return to zoom 1 at the origin; the corner button frames all", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    await page.locator("#editor-a .canvas-frame-all").click();
    expect((await view(page)).zoom).toBeLessThan(1);
    await page.keyboard.press("Home");
    expect(await view(page)).toEqual({ zoom: 1, panX: 0, panY: 0 });
    expect(await readout(page)).toBe("100%");

    const centre = await toViewport(page, 300, 300);
    await page.mouse.move(centre.x, centre.y);
    await page.mouse.wheel(0, -100);
    expect((await view(page)).zoom).toBeCloseTo(1.1);
    await page.locator("#editor-a .canvas-zoom-readout").click();
    expect(await view(page)).toEqual({ zoom: 1, panX: 0, panY: 0 });
    await page.close();
  });

  it("leaves the view alone for keys typed into a text field or with nothing to frame", async () => {
    const page = await openEditors(session(), { nodes: NODES }, { nodes: [] });
    await page.locator("#notes").click();
    await page.keyboard.press("f");
    expect(await view(page)).toEqual({ zoom: 1, panX: 0, panY: 0 });
    await page.locator("#editor-b canvas").click();
    await page.keyboard.press("f");
    expect(await view(page, 1)).toEqual({ zoom: 1, panX: 0, panY: 0 });
    await page.close();
  });
});

describe("a hidden editor", () => {
  it("draws without error while its container has no size", async () => {
    const page = await openEditors(session(), { nodes: NODES });
    const thrown = await page.evaluate(() => {
      const editor = window.canvasTest.editor();
      document.getElementById("editor-a")!.style.display = "none";
      try {
        editor.activate();
        editor.render();
        editor.render();
        return null;
      } catch (error) {
        return String(error);
      }
    });
    expect(thrown).toBeNull();
    await page.close();
  });
});
