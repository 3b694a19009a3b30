// Journeys through the product page in Chromium against volmar-serve: opening slates, drawing a
// GPU task, saving and loading it, the local autosave, and user names shown as plain text.

import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { describe, expect, it } from "vitest";
import { callBridge } from "./harness";
import {
  answerQuestion,
  drawWorkedExample,
  expandCategory,
  notification,
  openSlate,
  useWorkspace,
} from "./workspace-driver";

const workspace = useWorkspace();
const open = () => workspace.open();

const visible = (page: Page, selector: string) => page.locator(selector).isVisible();

describe("quadrant view and slates", () => {
  it("starts with four cards and opens slates from cards and indicators", async () => {
    const page = await open();
    expect(await page.title()).toBe("Untitled — Volmar");
    expect(await page.locator("#projects-workspace [data-project-id]:visible").count()).toBe(4);
    expect(await page.locator(".slate-view:visible").count()).toBe(0);
    expect(await visible(page, "#lateral-content")).toBe(false);

    await openSlate(page, "3");
    expect(await page.inputValue("#project-3-name-input")).toBe("DL");
    expect(await page.locator('.slate-indicator[data-slate-id="3"]').getAttribute("class")).toContain(
      "selected",
    );
    expect(await visible(page, "#lateral-content")).toBe(true);
    expect(await visible(page, "#projects-workspace")).toBe(false);
    const gapRightOfPanel = () =>
      page.evaluate(
        () =>
          document.getElementById("project-3-view")!.getBoundingClientRect().left -
          document.getElementById("lateral-panel")!.getBoundingClientRect().right,
      );
    expect(await gapRightOfPanel()).toBeCloseTo(15, 0);
    await page.setViewportSize({ width: 1280, height: 760 });
    // the page learns of the new size by its resize event, which may come after this call returns
    await expect.poll(gapRightOfPanel).toBeCloseTo(15, 0);

    await page.click('.slate-indicator[data-slate-id="1"]');
    expect(await visible(page, "#project-1-view")).toBe(true);
    expect(await visible(page, "#project-3-view")).toBe(false);
    await page.click('.slate-indicator[data-slate-id="1"]');
    expect(await visible(page, "#projects-workspace")).toBe(true);
    expect(await page.locator(".slate-view:visible").count()).toBe(0);
    // From the quadrant view an indicator opens its slate, as its card does.
    await page.click('.slate-indicator[data-slate-id="2"]');
    expect(await visible(page, "#project-2-view")).toBe(true);
    expect(await visible(page, "#projects-workspace")).toBe(false);
  });
});

describe("a long project name", () => {
  it("is cut with an ellipsis inside its card, whole as the card's hover text", async () => {
    const page = await open();
    await openSlate(page, "1");
    const name = `A project named at length ${"and more ".repeat(14)}to the end`;
    await page.fill("#project-1-name-input", name);
    await page.press("#project-1-name-input", "Tab");
    await page.click('.slate-indicator[data-slate-id="1"]');
    const card = page.locator('#projects-workspace [data-project-id="1"]');
    expect(await card.getAttribute("title")).toBe(name);
    const text = card.locator(".slate-card-label-text");
    expect(await text.textContent()).toBe(name);
    const [cardBox, textBox] = [(await card.boundingBox())!, (await text.boundingBox())!];
    expect(textBox.x).toBeGreaterThanOrEqual(cardBox.x);
    expect(textBox.x + textBox.width).toBeLessThanOrEqual(cardBox.x + cardBox.width);
    // The text overflows its box, which the ellipsis stands for.
    expect(await text.evaluate((element) => element.scrollWidth > element.clientWidth)).toBe(true);
  });
});

interface StoredNode {
  id: string;
  type: string;
  data: { pinValues?: Record<string, string> };
}
interface StoredTask {
  type: string;
  nodeGraph: {
    nodes: StoredNode[];
    connections: { fromNodeId: string; fromPortId: string; toNodeId: string; toPortId: string }[];
  };
}

function savedTasks(name: string): StoredTask[] {
  const record = JSON.parse(
    readFileSync(join(workspace.serve.installDir, "Graphes", name, "project.json"), "utf8"),
  );
  return JSON.parse(record.nodes) as StoredTask[];
}

describe("drawing, saving, loading and publishing a GPU task", () => {
  it("draws the pixel-colour task, saves it, loads it after a reload and publishes its shader", async () => {
    const page = await open();
    await openSlate(page, "3");
    await drawWorkedExample(page, "3");

    await page
      .locator("#project-3-graph-container .breadcrumb-item.clickable", { hasText: "Unified Graph" })
      .click();
    await page.locator("#project-3-task-graph").waitFor({ state: "visible" });
    await page.fill("#project-3-name-input", "Pixel Demo");
    await page.click("#project-3-view .project-btn-save");
    expect(await notification(page, "Graph Successfully Saved")).toBe(false);
    await page.locator('#lateral-saves-list [data-project-name="Pixel Demo"]').waitFor({ state: "attached" });

    const gpuTask = savedTasks("Pixel Demo").find((task) => task.type === "gpu")!;
    const types = gpuTask.nodeGraph.nodes.map((node) => node.type);
    expect(types).toEqual([
      "gpu_task_entry",
      "gpu_task_result",
      "thread_id",
      "uint_to_float",
      "uint_to_float",
      "make_color",
      "write_pixel",
    ]);
    const letter = new Map(gpuTask.nodeGraph.nodes.map((node, i) => [node.id, "ERTABCW"[i]]));
    const wires = gpuTask.nodeGraph.connections.map(
      (wire) =>
        `${letter.get(wire.fromNodeId)}.${wire.fromPortId}>${letter.get(wire.toNodeId)}.${wire.toPortId}`,
    );
    expect(wires.sort()).toEqual(
      [
        "T.x>A.value",
        "T.y>B.value",
        "A.result>C.r",
        "B.result>C.g",
        "C.color>W.color",
        "T.x>W.x",
        "T.y>W.y",
      ].sort(),
    );
    expect(gpuTask.nodeGraph.nodes[5].data.pinValues).toEqual({ b: "0.5", a: "1.0" });

    // After a reload the slate is as it was, and saved, so loading over it asks nothing.
    await page.reload();
    await page.waitForFunction(() => document.title === "Untitled — Volmar");
    await openSlate(page, "3");
    await expandCategory(page, "graphs");
    await page.click('#lateral-saves-list [data-project-name="Pixel Demo"]');
    expect(await notification(page, "Graph charged")).toBe(false);
    expect(await page.inputValue("#project-3-name-input")).toBe("Pixel Demo");

    const outputDir = mkdtempSync(join(tmpdir(), "volmar-publish-"));
    try {
      await page.click("#project-3-view .project-btn-publish");
      await page.fill("#folder-prompt-path", outputDir);
      await page.click("#folder-prompt-ok");
      await page.locator("#compile-success").waitFor({ state: "visible" });
      expect(await page.textContent(".compile-success-subtitle")).toBe("Pixel Demo");
      expect(existsSync(join(outputDir, "pixel_demo"))).toBe(true);

      const shaders = readdirSync(join(outputDir, "src", "shaders"));
      expect(shaders).toHaveLength(1);
      const shader = readFileSync(join(outputDir, "src", "shaders", shaders[0]), "utf8");
      const statements = [
        "float _tofloat_0 = (float)_thread_x;",
        "float _tofloat_1 = (float)_thread_y;",
        "float4 _color_2 = float4(_tofloat_0, _tofloat_1, 0.5, 1.0);",
        "outputBuffer[uint2(_thread_x, _thread_y)] = _color_2;",
      ];
      const positions = statements.map((statement) => shader.indexOf(statement));
      expect(positions.every((position) => position >= 0)).toBe(true);
      expect([...positions].sort((a, b) => a - b)).toEqual(positions);
    } finally {
      rmSync(outputDir, { recursive: true, force: true });
    }
  });
});

describe("panel, autosave and names", () => {
  const markup = '<img src=x onerror="window.__pwned = 1">';

  it("keeps variables and subgraphs across a reload and shows every name as text", async () => {
    expect((await callBridge(workspace.serve, "save_project", { projectData: seeded("Seeded") })).ok).toBe(
      true,
    );
    const page = await open();
    await openSlate(page, "2");

    await expandCategory(page, "variables");
    await page.click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
    const variableName = page.locator("#lateral-list-default .lateral-item-name");
    expect(await variableName.inputValue()).toBe("var1");
    await variableName.fill(markup);
    await variableName.press("Enter");

    await expandCategory(page, "subgraphs");
    await page.click("#new-subgraph-btn");
    await page.click('#new-subgraph-dialog [data-subgraph-type="gpu"]');
    const subgraphName = page.locator("#lateral-subgraphs-list .lateral-item-name");
    expect(await subgraphName.inputValue()).toBe("SubGraph1");
    await subgraphName.fill("🔥🎨 Blur");
    await subgraphName.press("Enter");
    expect(await subgraphName.inputValue()).toBe("Blur");
    await page.click("#lateral-subgraphs-list .lateral-item", { position: { x: 220, y: 12 } });
    await page.click("#new-entry-arg-btn");
    await page.click("#new-entry-arg-btn");
    expect(await page.locator("#lateral-entry-list .lateral-item-name").evaluateAll(values)).toEqual([
      "arg0",
      "arg1",
    ]);

    const stored = await page.evaluate(() => JSON.parse(localStorage.getItem("volmar_variables") ?? "{}"));
    expect(Object.keys(stored)).toEqual(["2"]);

    // Leaving the page over unsaved work may ask (yes).
    page.on("dialog", (dialog) => void dialog.accept());
    await page.reload();
    // Slate 2 comes back unsaved, which the title's dot says.
    await page.waitForFunction(() => document.title === "● Untitled — Volmar");
    await openSlate(page, "2");
    await expandCategory(page, "variables");
    await page.click('.lateral-sublist[data-category="default"] .lateral-sublist-header');
    await expandCategory(page, "subgraphs");
    expect(await variableName.inputValue()).toBe(markup);
    expect(await subgraphName.inputValue()).toBe("Blur");
    // The examples' thumbnails are the panel's only pictures; the name made none.
    expect(await page.locator("#lateral-content img:not(.lateral-example-thumbnail)").count()).toBe(0);
    expect(await page.evaluate(() => (window as { __pwned?: number }).__pwned)).toBeUndefined();

    // The project name field refuses an empty name and a name already saved.
    const nameField = page.locator("#project-2-name-input");
    await nameField.fill("  ");
    await nameField.press("Enter");
    expect(await notification(page, "Project name cannot be empty")).toBe(true);
    expect(await nameField.inputValue()).toBe("UR");
    await nameField.fill("Seeded");
    await nameField.press("Enter");
    expect(await notification(page, 'Project "Seeded" already exists')).toBe(true);
    expect(await nameField.inputValue()).toBe("UR");

    await expandCategory(page, "graphs");
    const deleteSeeded = '#lateral-saves-list [data-project-name="Seeded"] .lateral-item-delete';
    // Deleting asks first; Enter keeps the project, "Move to Trash" moves it.
    await page.click(deleteSeeded);
    expect(await answerQuestion(page, "Enter")).toBe('Move the saved project "Seeded" to the Trash?');
    expect(existsSync(join(workspace.serve.installDir, "Graphes", "Seeded"))).toBe(true);
    await page.click(deleteSeeded);
    expect(await answerQuestion(page, "Move to Trash")).toBe('Move the saved project "Seeded" to the Trash?');
    expect(await notification(page, 'Project "Seeded" moved to the Trash')).toBe(false);
    await page.locator('#lateral-saves-list [data-project-name="Seeded"]').waitFor({ state: "detached" });
    expect(await page.textContent("#lateral-saves-list")).toBe("No saved projects");
    // Into the desktop's trash, from where it can be restored.
    expect(existsSync(join(workspace.serve.installDir, "Graphes", "Seeded"))).toBe(false);
    const trashed = join(workspace.serve.installDir, "data", "Trash", "files", "Seeded", "project.json");
    expect(JSON.parse(readFileSync(trashed, "utf8")).name).toBe("Seeded");
  });
});

function seeded(name: string) {
  return { name, nodes: "[]", connections: "[]", variables: "[]", subgraphs: "[]" };
}

function values(fields: Element[]): string[] {
  return fields.map((field) => (field as HTMLInputElement).value);
}
