// Types at the wire and in the value box, in Chromium against volmar-serve: a wire between types
// that do not convert is refused as it is drawn, with a short notice; a value that is not a
// number of its pin's type is named with its pin in a notice and marks its node; a wire of that
// kind in a slate that comes back from storage marks the node it goes into.

import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import {
  addNode,
  doubleClick,
  drawWire,
  nodeGraphCanvas,
  openSlate,
  taskGraphCanvas,
  typeValue,
  useWorkspace,
  valueBox,
} from "./workspace-driver";

const workspace = useWorkspace();

// Make Color and Write Pixel, 180 wide; pins 17 in from the sides, rows at 55 + 25 per row.
const COLOR = [300, 100] as const;
const PIXEL = [600, 100] as const;
const colorOut = [COLOR[0] + 163, COLOR[1] + 55] as const;
const pixelIn = (row: number) => [PIXEL[0] + 17, PIXEL[1] + 55 + 25 * row] as const;

async function openGpuTask(page: Page): Promise<void> {
  await openSlate(page, "1");
  const tasks = taskGraphCanvas(page, "1");
  await addNode(page, tasks, [400, 200], "GPU Task");
  await doubleClick(page, tasks, [490, 260]);
  await nodeGraphCanvas(page, "1").waitFor({ state: "visible" });
  await page.keyboard.press("Home");
}

/** The node-graph canvas's hover text with the pointer on the Write Pixel node's title. */
async function pixelNodeProblem(page: Page): Promise<string> {
  const box = (await nodeGraphCanvas(page, "1").boundingBox())!;
  await page.mouse.move(box.x + PIXEL[0] + 90, box.y + PIXEL[1] + 20);
  await page.mouse.move(box.x + PIXEL[0] + 91, box.y + PIXEL[1] + 20);
  return (await nodeGraphCanvas(page, "1").getAttribute("title")) ?? "";
}

const storedWires = (page: Page) =>
  page.evaluate(() => {
    const slates = JSON.parse(localStorage.getItem("volmar_slates") ?? "{}").slates ?? {};
    const tasks: { type: string; nodeGraph: { connections: { toPortId: string }[] } }[] =
      slates["1"]?.tasks ?? [];
    return tasks
      .filter((task) => task.type === "gpu")
      .flatMap((task) => task.nodeGraph.connections.map((c) => c.toPortId));
  });

describe("types at the wire and in the value box", () => {
  it("refuses a colour into a pixel's X, names a bad value, and marks such a wire once it comes back", async () => {
    const page = await workspace.open();
    await openGpuTask(page);
    const nodes = nodeGraphCanvas(page, "1");
    await addNode(page, nodes, COLOR, "Make Color");
    await addNode(page, nodes, PIXEL, "Write Pixel");

    const notice = page.locator("#project-1-node-graph .canvas-notice:not(.hidden)");
    await drawWire(page, nodes, colorOut, pixelIn(1));
    await expect
      .poll(() => notice.textContent())
      .toBe("X (uint) cannot take Color (float4): the types do not convert");
    await drawWire(page, nodes, colorOut, pixelIn(3));
    await expect.poll(() => storedWires(page)).toEqual(["color"]);

    await typeValue(page, nodes, valueBox(COLOR, 0), "1.0.0");
    await expect.poll(() => notice.textContent()).toBe('R: "1.0.0" is not a float');
    const box = (await nodes.boundingBox())!;
    await page.mouse.move(box.x + COLOR[0] + 90, box.y + COLOR[1] + 20);
    await page.mouse.move(box.x + COLOR[0] + 91, box.y + COLOR[1] + 20);
    await expect
      .poll(async () => (await nodes.getAttribute("title")) ?? "")
      .toContain('R: "1.0.0" is not a float');
    expect(await pixelNodeProblem(page)).toBe("");

    // A slate kept with the colour wired into X (as an older project may hold it) comes back marked.
    await page.waitForFunction(() => (localStorage.getItem("volmar_slates") ?? "").includes("1.0.0"));
    const rewired = await page.evaluate(() => {
      const stored = localStorage.getItem("volmar_slates")!.replace('"toPortId":"color"', '"toPortId":"x"');
      localStorage.setItem("volmar_slates", stored);
      return stored.includes('"toPortId":"x"');
    });
    expect(rewired).toBe(true);
    page.on("dialog", (dialog) => void dialog.accept());
    await page.reload();
    await page.waitForFunction(() => document.title.endsWith("Untitled — Volmar"));
    await openSlate(page, "1");
    await doubleClick(page, taskGraphCanvas(page, "1"), [490, 260]);
    await nodes.waitFor({ state: "visible" });
    await page.keyboard.press("Home");
    await expect
      .poll(() => pixelNodeProblem(page))
      .toContain("X (uint) cannot take Color (float4): the types do not convert");
  });
});
