// The user guide's pictures, taken from the application in Chromium against volmar-serve by
// walking the guide's first steps. Runs only for scripts/make-guide.sh (UPDATE_GUIDE=1): pictures
// of a page differ with fonts and machines, so they are made here, not compared.

import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { doubleClick, openSlate, taskGraphCanvas, useWorkspace } from "./workspace-driver";

const IMAGES = join(import.meta.dirname, "../../docs/images");
const workspace = useWorkspace();

/** The task graph's pixel at a point, in the canvas's own pixels. */
function taskGraphPixel(page: Page, [x, y]: readonly [number, number]): Promise<number[]> {
  return taskGraphCanvas(page, "1").evaluate(
    (canvas: HTMLCanvasElement, [px, py]) => [...canvas.getContext("2d")!.getImageData(px, py, 1, 1).data],
    [x, y] as const,
  );
}

describe.runIf(process.env.UPDATE_GUIDE === "1")("user guide pictures", () => {
  it("walks the five-minute start and takes its pictures", async () => {
    const page = await workspace.open();
    await page.setViewportSize({ width: 1440, height: 900 });
    await page.locator(".first-run-hint").waitFor({ state: "visible" });
    await page.screenshot({ path: join(IMAGES, "home.png") });

    await openSlate(page, "1");
    await page.locator('.lateral-category-header[data-category="examples"]').click();
    await page
      .locator(".lateral-example-thumbnail")
      .last()
      .evaluate((image: HTMLImageElement) => image.decode());
    await page.screenshot({ path: join(IMAGES, "examples-panel.png") });

    await page.locator('.lateral-example[data-example-id="plasma"]').click();
    await expect.poll(() => page.locator("#project-1-name-input").inputValue()).toBe("Plasma");
    const tasks = taskGraphCanvas(page, "1");
    await tasks.click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("Home");
    // The task stands at (420, 380), 200 wide, its thumbnail 36 square 6 in from its top right.
    const body = await taskGraphPixel(page, [470, 470]);
    await expect.poll(() => taskGraphPixel(page, [596, 404])).not.toEqual(body);
    await page.screenshot({ path: join(IMAGES, "task-graph.png") });

    await doubleClick(page, tasks, [510, 440]);
    const image = page.locator('.preview-panel[data-slate-id="1"] .preview-panel-image');
    await expect.poll(() => image.evaluate((canvas: HTMLCanvasElement) => canvas.width)).toBe(800);
    await page.screenshot({ path: join(IMAGES, "plasma.png") });
  });
});
