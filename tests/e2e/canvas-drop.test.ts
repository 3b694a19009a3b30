import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callsNamed, openEditors, useCanvasSession, view } from "./canvas-fixture";

const session = useCanvasSession();

/** The preview's state classes, its opacity and whether the canvas shows the drop outline. */
const look = (page: Page) =>
  page.evaluate(() => {
    const preview = document.querySelector<HTMLElement>(".quib-drag-preview");
    return {
      preview: preview ? [...preview.classList].filter((c) => c !== "quib-drag-preview").join(" ") : "gone",
      opacity: preview ? getComputedStyle(preview).opacity : "",
      // What is drawn, not just the class: an inline style once hid the outline.
      outlined: getComputedStyle(window.canvasTest.editor().canvas).outlineStyle === "dashed",
    };
  });

async function startDrag(page: Page, item: string): Promise<void> {
  const source = (await page.locator(`[data-drag="${item}"]`).boundingBox())!;
  await page.mouse.move(source.x + 5, source.y + 5);
  await page.mouse.down();
}

const EMPTY_PAGE = { x: 900, y: 650 };

describe("dragging onto a canvas", () => {
  it("shows the preview hidden off the canvas, valid over an accepting one and invalid over a refusing one", async () => {
    const page = await openEditors(session(), {});
    await startDrag(page, "upload");
    expect(await look(page)).toEqual({ preview: "quib-drag-hidden", opacity: "0", outlined: false });
    await page.mouse.move(400, 300, { steps: 3 });
    expect(await look(page)).toEqual({ preview: "", opacity: "0.4", outlined: true });
    await page.mouse.move(EMPTY_PAGE.x, EMPTY_PAGE.y, { steps: 3 });
    expect(await look(page)).toEqual({ preview: "quib-drag-hidden", opacity: "0", outlined: false });
    await page.mouse.up();
    expect((await look(page)).preview).toBe("gone");

    for (const refused of ["readback", "other"]) {
      await startDrag(page, refused);
      await page.mouse.move(400, 300, { steps: 3 });
      expect(await look(page)).toEqual({ preview: "quib-drag-invalid", opacity: "0.2", outlined: false });
      await page.mouse.move(EMPTY_PAGE.x, EMPTY_PAGE.y, { steps: 3 });
      expect(await look(page)).toEqual({ preview: "quib-drag-hidden", opacity: "0", outlined: false });
      await page.mouse.move(400, 300, { steps: 3 });
      await page.mouse.up();
    }
    expect(await callsNamed(page, "onVariableDrop")).toEqual([]);
    await page.close();
  });

  it.each([
    // 9-character names: a get node is 180 x 95, a set-only node 214 x 95, both centred.
    ["upload", "onVariableDrop", (x: number, y: number) => ["positions", x - 90, y - 47.5, "get"]],
    ["default", "onVariableDrop", (x: number, y: number) => ["particles", x - 107, y - 47.5, "set"]],
    ["subgraph", "onSavedSubgraphDrop", (x: number, y: number) => ["s1", "gpu", x, y]],
  ])("drops %s at the release point, at the canvas's zoom", async (item, call, expected) => {
    const page = await openEditors(session(), {});
    await page.mouse.move(300, 250);
    for (let i = 0; i < 4; i++) await page.mouse.wheel(0, 100);
    await page.waitForFunction(() => window.canvasTest.view().zoom < 0.66);
    const { zoom, panX, panY } = await view(page);

    await startDrag(page, item);
    await page.mouse.move(456, 345, { steps: 4 });
    const transform = await page.$eval(".quib-drag-preview", (e) => (e as HTMLElement).style.transform);
    expect(transform).toMatch(/^translate\(-50%, -50%\) scale\(0\.656\d*\)$/);
    expect(zoom).toBeCloseTo(0.9 ** 4, 12);
    await page.mouse.up();
    const [args] = await callsNamed(page, call);
    const [wx, wy] = [(456 - 40 - panX) / zoom, (345 - 30 - panY) / zoom];
    const want = expected(wx, wy);
    expect(args).toHaveLength(want.length);
    want.forEach((value, i) =>
      typeof value === "number" ? expect(args![i]).toBeCloseTo(value, 9) : expect(args![i]).toBe(value),
    );
    await page.close();
  });

  it("ends without a drop on Escape, over a hidden canvas, and on a canvas that takes no drops", async () => {
    const page = await openEditors(session(), {});
    await startDrag(page, "upload");
    await page.mouse.move(400, 300, { steps: 3 });
    await page.keyboard.press("Escape");
    expect(await look(page)).toEqual({ preview: "gone", opacity: "", outlined: false });
    await page.mouse.up();

    await page.evaluate(() => (document.getElementById("editor-a")!.style.visibility = "hidden"));
    await startDrag(page, "upload");
    await page.mouse.move(400, 300, { steps: 3 });
    expect((await look(page)).preview).toBe("quib-drag-hidden");
    await page.mouse.up();
    expect(await callsNamed(page, "onVariableDrop")).toEqual([]);
    await page.close();

    const taskGraph = await openEditors(session(), {
      graph: "task",
      omit: ["onVariableDrop", "onSubgraphVariableDrop", "onSavedSubgraphDrop"],
    });
    await startDrag(taskGraph, "subgraph");
    await taskGraph.mouse.move(400, 300, { steps: 3 });
    expect((await look(taskGraph)).preview).toBe("quib-drag-hidden");
    await taskGraph.mouse.up();
    expect(await callsNamed(taskGraph, "onSavedSubgraphDrop")).toEqual([]);
    await taskGraph.close();
  });

  it("draws the preview as a node of the canvas's size", async () => {
    const page = await openEditors(session(), {});
    await startDrag(page, "upload");
    const size = await page.$eval(".quib-drag-preview", (c) => [
      (c as HTMLCanvasElement).width,
      (c as HTMLCanvasElement).height,
    ]);
    expect(size).toEqual([180, 95]);
    await page.mouse.up();
    await page.close();
  });
});
