// The shipped examples and the first-run note in Chromium against volmar-serve: the note shows
// while every slate is empty and goes for good when closed; an example opens from the panel into
// the active slate (asking first when that slate holds unsaved work) without touching the saved
// projects; the plasma example moves in the live preview and follows a changed value.

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { EXAMPLES } from "../../editor/examples/list";
import { callBridge } from "./harness";
import {
  addNode,
  answerQuestion,
  doubleClick,
  nodeGraphCanvas,
  openSlate,
  taskGraphCanvas,
  typeValue,
  useWorkspace,
} from "./workspace-driver";

const workspace = useWorkspace();

const hint = (page: Page) => page.locator(".first-run-hint");

/** From the open slate back to the quadrant view, by its indicator. */
async function backHome(page: Page, slateId: string): Promise<void> {
  await page.click(`#lateral-panel .slate-indicator[data-slate-id="${slateId}"]`);
  await page.locator("#projects-workspace").waitFor({ state: "visible" });
}

async function openExample(page: Page, id: string): Promise<void> {
  const header = page.locator('.lateral-category-header[data-category="examples"]');
  if (await header.evaluate((element) => element.classList.contains("collapsed"))) await header.click();
  await page.locator(`.lateral-example[data-example-id="${id}"]`).click();
}

/** A digest of the slate's preview picture: changes whenever the picture does. */
function previewDigest(page: Page, slateId: string): Promise<string> {
  return page.evaluate((slate) => {
    const image = document.querySelector<HTMLCanvasElement>(
      `.preview-panel[data-slate-id="${slate}"] .preview-panel-image`,
    )!;
    const pixels = image.getContext("2d")!.getImageData(0, 0, image.width, image.height).data;
    let sum = 0;
    for (let at = 0; at < pixels.length; at += 97) sum = (sum * 31 + pixels[at]!) % 1_000_000_007;
    return `${image.width}x${image.height}:${sum}`;
  }, slateId);
}

describe("examples and the first-run note", () => {
  it("shows the note on an empty start, hides it with content, and forgets it once closed", async () => {
    const page = await workspace.open();
    await expect.poll(() => hint(page).isVisible()).toBe(true);
    expect(await hint(page).textContent()).toContain("Right-click");

    await openSlate(page, "3");
    await addNode(page, taskGraphCanvas(page, "3"), [300, 200], "GPU Task");
    await backHome(page, "3");
    expect(await hint(page).isVisible()).toBe(false);

    await openSlate(page, "3");
    await page.keyboard.press("Control+z");
    await backHome(page, "3");
    await expect.poll(() => hint(page).isVisible()).toBe(true);
    await hint(page).locator(".first-run-hint-close").click();
    expect(await hint(page).count()).toBe(0);
    await page.reload();
    await page.waitForFunction(() => document.title.endsWith("Volmar"));
    expect(await hint(page).count()).toBe(0);
  });

  it("lists every example with its rendered thumbnail and opens one without saving anything", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    await openExample(page, "gradient");
    const thumbnails = page.locator(".lateral-example-thumbnail");
    expect(await thumbnails.count()).toBe(EXAMPLES.length);
    await expect
      .poll(() =>
        thumbnails.evaluateAll((images: HTMLImageElement[]) => images.map((image) => image.naturalWidth)),
      )
      .toEqual(EXAMPLES.map(() => 160));

    await expect.poll(() => page.locator("#project-1-name-input").inputValue()).toBe("Gradient");
    // Opened work has nothing to lose: another example opens without a question.
    await openExample(page, "circle");
    await expect.poll(() => page.locator("#project-1-name-input").inputValue()).toBe("Circle");
    expect((await callBridge(workspace.serve, "list_projects")).value).toEqual([]);

    await addNode(page, taskGraphCanvas(page, "1"), [200, 600], "GPU Task");
    await openExample(page, "vignette");
    expect(await answerQuestion(page, "Enter")).toBe('"Circle" has unsaved changes.');
    await expect.poll(() => page.locator("#project-1-name-input").inputValue()).toBe("Circle");
    await openExample(page, "vignette");
    await answerQuestion(page, "Discard and load");
    await expect.poll(() => page.locator("#project-1-name-input").inputValue()).toBe("Vignette");
    expect((await callBridge(workspace.serve, "list_projects")).value).toEqual([]);
  });

  it("plays the plasma example in the preview and follows a changed value", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    await openExample(page, "plasma");
    const tasks = taskGraphCanvas(page, "1");
    await tasks.click({ position: { x: 5, y: 5 } });
    await page.keyboard.press("Home");
    // The task stands at (420, 380), 200 wide.
    await doubleClick(page, tasks, [510, 440]);
    const panel = page.locator('.preview-panel[data-slate-id="1"]');
    await panel.waitFor({ state: "visible" });
    await page.keyboard.press("Home");

    await expect.poll(() => previewDigest(page, "1")).toMatch(/^800x600:/);
    const before = await previewDigest(page, "1");
    await expect.poll(() => previewDigest(page, "1")).not.toBe(before);

    await panel.locator(".preview-panel-play").click();
    const paused = await previewDigest(page, "1");
    // The Zoom constant stands at (60, 330); its value box lies left of its output pin.
    await typeValue(page, nodeGraphCanvas(page, "1"), [180, 385], "3.0");
    await expect.poll(() => previewDigest(page, "1")).not.toBe(paused);
  }, 180_000);
});
