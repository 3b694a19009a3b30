// The live preview against volmar-serve, at the program's own size: the panel runs the shader at
// the output size (800 x 600 unless a size is typed), names it and scales the picture to fit;
// a task opened for the first time, or framed with F, keeps its nodes out from under the panel.

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { addNode, doubleClick, openSlate, taskGraphCanvas, useWorkspace } from "./workspace-driver";

const workspace = useWorkspace();

/** Opens a new GPU task of slate 1 in a window of the given size. */
async function openNewGpuTask(page: Page, width: number, height: number): Promise<void> {
  await page.setViewportSize({ width, height });
  await openSlate(page, "1");
  const tasks = taskGraphCanvas(page, "1");
  await addNode(page, tasks, [200, 150], "GPU Task");
  await doubleClick(page, tasks, [290, 210]);
  await page.locator('.preview-panel[data-slate-id="1"]').waitFor({ state: "visible" });
}

/**
 * The most opaque pixel of the node-graph canvas under the preview panel and elsewhere: nothing
 * is painted behind the graph, so any opacity is a node or a wire.
 */
function opacityUnderPanelAndElsewhere(page: Page): Promise<{ under: number; elsewhere: number }> {
  return page.evaluate(() => {
    const canvas = document.querySelector<HTMLCanvasElement>("#project-1-node-graph > canvas")!;
    const panel = document.querySelector('.preview-panel[data-slate-id="1"]')!.getBoundingClientRect();
    const box = canvas.getBoundingClientRect();
    const ratio = canvas.width / box.width;
    const pixels = canvas.getContext("2d")!.getImageData(0, 0, canvas.width, canvas.height).data;
    let under = 0;
    let elsewhere = 0;
    for (let y = 0; y < canvas.height; y++) {
      for (let x = 0; x < canvas.width; x++) {
        const alpha = pixels[(y * canvas.width + x) * 4 + 3]!;
        const px = box.left + x / ratio;
        const py = box.top + y / ratio;
        const covered = px >= panel.left && px <= panel.right && py >= panel.top && py <= panel.bottom;
        if (covered) under = Math.max(under, alpha);
        else elsewhere = Math.max(elsewhere, alpha);
      }
    }
    return { under, elsewhere };
  });
}

describe("the live preview at the program's size", () => {
  it("runs at the output size, says it, and fits the picture in the panel", async () => {
    const page = await workspace.open();
    await openNewGpuTask(page, 1600, 1000);
    const panel = page.locator('.preview-panel[data-slate-id="1"]');
    expect(await panel.locator(".preview-panel-size").textContent()).toBe("800 × 600");
    const image = panel.locator(".preview-panel-image");
    await expect
      .poll(() => image.evaluate((canvas: HTMLCanvasElement) => [canvas.width, canvas.height]))
      .toEqual([800, 600]);
    const shown = (await image.boundingBox())!;
    const body = (await panel.locator(".preview-panel-body").boundingBox())!;
    expect(shown.width / shown.height).toBeCloseTo(800 / 600, 1);
    expect(shown.x).toBeGreaterThanOrEqual(body.x - 0.5);
    expect(shown.x + shown.width).toBeLessThanOrEqual(body.x + body.width + 0.5);
    expect(Math.max(shown.width / body.width, shown.height / body.height)).toBeCloseTo(1, 1);
  });

  it.each([
    [1024, 700],
    [1440, 900],
  ])("at %i x %i frames a new task clear of the panel, when opened and with F", async (width, height) => {
    const page = await workspace.open();
    await openNewGpuTask(page, width, height);
    const first = await opacityUnderPanelAndElsewhere(page);
    expect(first.elsewhere).toBe(255);
    expect(first.under).toBe(0);

    // Dragged under the panel with the middle button, F brings the nodes back beside it.
    const canvas = (await page.locator("#project-1-node-graph > canvas").boundingBox())!;
    await page.mouse.move(canvas.x + 40, canvas.y + 60);
    await page.mouse.down({ button: "middle" });
    await page.mouse.move(canvas.x + canvas.width - 200, canvas.y + canvas.height - 150, { steps: 4 });
    await page.mouse.up({ button: "middle" });
    expect((await opacityUnderPanelAndElsewhere(page)).under).toBeGreaterThan(0);
    await page.keyboard.press("f");
    expect(await opacityUnderPanelAndElsewhere(page)).toEqual({ under: 0, elsewhere: 255 });
  });
});
