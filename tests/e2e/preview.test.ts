// The live preview in Chromium against volmar-serve: the worked example drawn in a GPU task shows
// its real output (run on the machine's Vulkan device) in the panel, which follows each edit.

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  C,
  doubleClick,
  drawWorkedExample,
  nodeGraphCanvas,
  openSlate,
  taskGraphCanvas,
  typeValue,
  useWorkspace,
  valueBox,
} from "./workspace-driver";

const workspace = useWorkspace();

/** The colour at a point of the slate's preview image, in the image's own pixels. */
function previewPixel(page: Page, slateId: string, x: number, y: number): Promise<number[]> {
  return page.evaluate(
    ([slate, px, py]) => {
      const image = document.querySelector<HTMLCanvasElement>(
        `.preview-panel[data-slate-id="${slate}"] .preview-panel-image`,
      )!;
      return [...image.getContext("2d")!.getImageData(px, py, 1, 1).data];
    },
    [slateId, x, y] as const,
  );
}

/** The colour of the slate's task-graph canvas at a point, in the canvas's own pixels. */
function taskGraphPixel(page: Page, slateId: string, [x, y]: readonly [number, number]): Promise<number[]> {
  return taskGraphCanvas(page, slateId).evaluate(
    (canvas: HTMLCanvasElement, [px, py]) => [...canvas.getContext("2d")!.getImageData(px, py, 1, 1).data],
    [x, y] as const,
  );
}

async function backToTaskGraph(page: Page, slateId: string): Promise<void> {
  await page
    .locator(`#project-${slateId}-graph-container .breadcrumb-item.clickable`, { hasText: "Unified Graph" })
    .click();
  await taskGraphCanvas(page, slateId).waitFor({ state: "visible" });
}

describe("live preview", () => {
  it("shows the worked example's colours and follows a changed value", async () => {
    const page = await workspace.open();
    await openSlate(page, "2");
    await drawWorkedExample(page, "2");
    const panel = page.locator('.preview-panel[data-slate-id="2"]');
    await panel.waitFor({ state: "visible" });
    expect(await panel.locator(".preview-panel-note").isVisible()).toBe(false);

    await expect.poll(() => previewPixel(page, "2", 0, 0)).toEqual([0, 0, 128, 255]);
    expect(await previewPixel(page, "2", 5, 0)).toEqual([255, 0, 128, 255]);
    expect(await previewPixel(page, "2", 0, 7)).toEqual([0, 255, 128, 255]);
    expect(await previewPixel(page, "2", 40, 30)).toEqual([255, 255, 128, 255]);

    await typeValue(page, nodeGraphCanvas(page, "2"), valueBox(C, 2), "0.25");
    await expect.poll(() => previewPixel(page, "2", 40, 30)).toEqual([255, 255, 64, 255]);

    await typeValue(page, nodeGraphCanvas(page, "2"), valueBox(C, 2), "0.5 +");
    await expect
      .poll(() => panel.locator(".preview-panel-status").textContent())
      .toMatch(/^Shader failed to compile:\n/);
  });

  it("shows a GPU task's output as a thumbnail on its task-graph node, refreshed after an edit", async () => {
    const page = await workspace.open();
    await openSlate(page, "2");
    await drawWorkedExample(page, "2");
    // The task was added at (400, 200): 200 wide, its thumbnail 36 square, 6 in from the top right.
    const inThumbnail = [576, 224] as const;
    const besideThumbnail = [500, 275] as const;
    await backToTaskGraph(page, "2");
    await expect.poll(() => taskGraphPixel(page, "2", inThumbnail)).toEqual([255, 255, 128, 255]);
    expect(await taskGraphPixel(page, "2", besideThumbnail)).not.toEqual([255, 255, 128, 255]);

    await doubleClick(page, taskGraphCanvas(page, "2"), [490, 260]);
    await typeValue(page, nodeGraphCanvas(page, "2"), valueBox(C, 2), "0.25");
    await backToTaskGraph(page, "2");
    await expect.poll(() => taskGraphPixel(page, "2", inThumbnail)).toEqual([255, 255, 64, 255]);
  });
});
