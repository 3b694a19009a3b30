// What Publish tells the user before and during a build, in Chromium against volmar-serve: shader
// errors marked on the node that wrote the failing line (glslang checks the shaders here).

import type { Locator, Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  addNode,
  doubleClick,
  nodeGraphCanvas,
  openSlate,
  taskGraphCanvas,
  typeValue,
  useWorkspace,
} from "./workspace-driver";

const workspace = useWorkspace();

/** Top-left of the Make Color node, in canvas pixels; nodes are 180 wide, rows 55 + 25 per row. */
const C = [300, 100] as const;

/** The canvas's hover text with the pointer at `at`. */
async function hoverText(page: Page, canvas: Locator, [x, y]: readonly [number, number]): Promise<string> {
  const box = (await canvas.boundingBox())!;
  await page.mouse.move(box.x + x, box.y + y);
  return (await canvas.getAttribute("title")) ?? "";
}

/** Whether the pixel at `at` is the red of the error mark. */
function isMarkRed(canvas: Locator, [x, y]: readonly [number, number]): Promise<boolean> {
  return canvas.evaluate(
    (element: HTMLCanvasElement, [px, py]) => {
      const ratio = window.devicePixelRatio || 1;
      const [r, g, b] = element.getContext("2d")!.getImageData(px * ratio, py * ratio, 1, 1).data;
      return r > 200 && g < 100 && b < 100;
    },
    [x, y] as const,
  );
}

describe("shader errors", () => {
  it("marks the node with a wrong typed value, its task, and stops Publish naming the node", async () => {
    const page = await workspace.open();
    const alerts: string[] = [];
    page.on("dialog", (dialog) => {
      alerts.push(dialog.message());
      void dialog.accept();
    });
    await openSlate(page, "1");
    const tasks = taskGraphCanvas(page, "1");
    await addNode(page, tasks, [400, 200], "GPU Task");
    await doubleClick(page, tasks, [490, 260]);
    const nodes = nodeGraphCanvas(page, "1");
    await nodes.waitFor({ state: "visible" });
    await page.keyboard.press("Home"); // a task opens framed; the points here are unzoomed
    await addNode(page, nodes, C, "Make Color");
    // Inside the mark's circle, left of its "!".
    const mark = [C[0] + 12 - 5, C[1] + 12] as const;
    expect(await isMarkRed(nodes, mark)).toBe(false);

    await typeValue(page, nodes, [C[0] + 65, C[1] + 55 + 25 * 2], "1.0.0");
    await expect.poll(() => isMarkRed(nodes, mark)).toBe(true);
    // The value is named at once; the compiler's words follow when the check comes back.
    expect(await hoverText(page, nodes, [C[0] + 90, C[1] + 20])).toContain('B: "1.0.0" is not a float');
    await expect.poll(() => hoverText(page, nodes, [C[0] + 90, C[1] + 20])).toContain("Expected");
    expect(await hoverText(page, nodes, [C[0] - 100, C[1]])).toBe("");

    await page
      .locator("#project-1-graph-container .breadcrumb-item.clickable", { hasText: "Unified Graph" })
      .click();
    await tasks.waitFor({ state: "visible" });
    expect(await hoverText(page, tasks, [490, 230])).toBe("1 node has shader errors");

    await page.click("#project-1-view .project-btn-publish");
    await expect.poll(() => alerts.length).toBe(1);
    expect(alerts[0]).toMatch(
      /^Cannot publish: these nodes do not compile\.\n\nGPU Task Graph › Make Color: /,
    );
    expect(await page.locator("#folder-prompt-path").isVisible()).toBe(false);

    // Mended, the marks go and Publish goes on to ask for a folder.
    await doubleClick(page, tasks, [490, 260]);
    await nodes.waitFor({ state: "visible" });
    await page.keyboard.press("Home");
    await typeValue(page, nodes, [C[0] + 65, C[1] + 55 + 25 * 2], "0.5");
    await expect.poll(() => isMarkRed(nodes, mark)).toBe(false);
    await page.click("#project-1-view .project-btn-publish");
    await page.locator("#folder-prompt-path").waitFor({ state: "visible" });
    expect(alerts.length).toBe(1);
  });
});
