// What the task graph shows is never stale, against volmar-serve: a shader error's mark leaves
// the task's node when the edit behind it is undone from the task graph, and the first slate
// opened after a start shows its tasks' thumbnails.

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
/** The task drawn by the worked example, at (400, 200) on the task graph. */
const TASK = [490, 260] as const;

async function backToTaskGraph(page: Page, slateId: string): Promise<void> {
  await page
    .locator(`#project-${slateId}-graph-container .breadcrumb-item.clickable`, { hasText: "Unified Graph" })
    .click();
  await taskGraphCanvas(page, slateId).waitFor({ state: "visible" });
}

/** The task-graph canvas's hover text with the pointer on the task: its problems, or "". */
async function taskProblem(page: Page, slateId: string): Promise<string> {
  const canvas = taskGraphCanvas(page, slateId);
  const box = (await canvas.boundingBox())!;
  await page.mouse.move(box.x + TASK[0], box.y + TASK[1]);
  await page.mouse.move(box.x + TASK[0] + 1, box.y + TASK[1]);
  return (await canvas.getAttribute("title")) ?? "";
}

describe("the task graph after a change", () => {
  it("drops a shader error's mark when the edit behind it is undone from the task graph", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    await drawWorkedExample(page, "1");
    await typeValue(page, nodeGraphCanvas(page, "1"), valueBox(C, 2), "0.5 +");
    await backToTaskGraph(page, "1");
    await expect.poll(() => taskProblem(page, "1")).toMatch(/shader error/);

    // The keys are the task graph's once it has been pressed.
    const box = (await taskGraphCanvas(page, "1").boundingBox())!;
    await page.mouse.click(box.x + 40, box.y + box.height - 40);
    await page.keyboard.press("Control+z");
    await expect.poll(() => taskProblem(page, "1")).toBe("");
  });

  it("shows thumbnails in the first slate opened after a start", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    await drawWorkedExample(page, "1");
    await backToTaskGraph(page, "1");
    // The thumbnail sits 6 in from the task's top right corner (the task is 200 wide).
    const inThumbnail = [576, 224] as const;
    const thumbnailPixel = () =>
      taskGraphCanvas(page, "1").evaluate(
        (canvas: HTMLCanvasElement, [x, y]) => [...canvas.getContext("2d")!.getImageData(x, y, 1, 1).data],
        inThumbnail,
      );
    await expect.poll(thumbnailPixel).toEqual([255, 255, 128, 255]);
    // The slate is kept in the page's storage; a new start brings it back unopened.
    await page.waitForFunction(() => (localStorage.getItem("volmar_slates") ?? "").includes("write_pixel"));
    await page.reload();
    await page.waitForFunction(() => document.title.endsWith("Untitled — Volmar"));
    await openSlate(page, "1");
    await expect.poll(thumbnailPixel).toEqual([255, 255, 128, 255]);
    await doubleClick(page, taskGraphCanvas(page, "1"), TASK);
    await nodeGraphCanvas(page, "1").waitFor({ state: "visible" });
  });
});
