// Never losing work, in Chromium against volmar-serve: undo and redo of drawn edits, slates kept
// across a crash of the host, a question before loading over unsaved work or leaving the page.

import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./chromium";
import { callBridge, openApp, startServe, type Serve } from "./harness";
import {
  addNode,
  answerQuestion,
  expandCategory,
  notification,
  openSlate,
  taskGraphCanvas,
  useWorkspace,
} from "./workspace-driver";

interface StoredTask {
  isProjectEntry?: boolean;
  position: { x: number; y: number };
}

/** The slate as the page's autosave last wrote it, once the write has come. */
async function autosaved(
  page: Page,
  slateId: string,
): Promise<{ name: string; tasks: StoredTask[]; unsaved: boolean }> {
  await page.waitForFunction(() => localStorage.getItem("volmar_slates") !== null);
  return page.evaluate((slate) => JSON.parse(localStorage.getItem("volmar_slates")!).slates[slate], slateId);
}

const taskPositions = async (page: Page, slateId: string) =>
  (await autosaved(page, slateId)).tasks
    .filter((task) => !task.isProjectEntry)
    // Canvas pixels fall on fractional world units; whole units say where the task is.
    .map(({ position }) => ({ x: Math.round(position.x), y: Math.round(position.y) }));

const unsavedMarks = (page: Page, slateId: string) =>
  page.evaluate(
    (slate) =>
      [
        `.slate-indicator[data-slate-id="${slate}"]`,
        `.slate-card[data-project-id="${slate}"]`,
        `#project-${slate}-view .project-info-bar`,
      ].map((selector) => document.querySelector(selector)!.classList.contains("unsaved")),
    slateId,
  );

describe("undo and redo", () => {
  const workspace = useWorkspace();

  it("takes a drawn task and its drag back step by step and brings them again", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    expect(await page.title()).toBe("UL — Volmar");
    expect(await unsavedMarks(page, "1")).toEqual([false, false, false]);

    const tasks = taskGraphCanvas(page, "1");
    await addNode(page, tasks, [400, 200], "GPU Task");
    await expect.poll(() => page.title()).toBe("● UL — Volmar");
    expect(await unsavedMarks(page, "1")).toEqual([true, true, true]);
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 400, y: 200 }]);
    // The title's dot stands for every slate, also while a slate without changes is open.
    await page.click('.slate-indicator[data-slate-id="2"]');
    expect(await page.title()).toBe("● UR — Volmar");
    await page.click('.slate-indicator[data-slate-id="1"]');

    // One drag, many pointer moves: one step.
    const box = (await tasks.boundingBox())!;
    await page.mouse.move(box.x + 450, box.y + 215);
    await page.mouse.down();
    await page.mouse.move(box.x + 550, box.y + 315, { steps: 10 });
    await page.mouse.up();
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 500, y: 300 }]);

    // Keys typed into a text field stay the field's.
    await page.focus("#project-1-name-input");
    await page.keyboard.press("Control+z");
    await page.mouse.click(box.x + 20, box.y + 600);
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 500, y: 300 }]);

    await page.keyboard.press("Control+z");
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 400, y: 200 }]);
    await page.keyboard.press("Control+z");
    await expect.poll(() => taskPositions(page, "1")).toEqual([]);
    await expect.poll(() => page.title()).toBe("UL — Volmar");
    expect(await unsavedMarks(page, "1")).toEqual([false, false, false]);

    await page.keyboard.press("Control+Shift+z");
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 400, y: 200 }]);
    await page.keyboard.press("Control+y");
    await expect.poll(() => taskPositions(page, "1")).toEqual([{ x: 500, y: 300 }]);
  });

  it("asks before loading a saved project over unsaved work", async () => {
    const seeded = { name: "Seeded", nodes: "[]", connections: "[]", variables: "[]", subgraphs: "[]" };
    expect((await callBridge(workspace.serve, "save_project", { projectData: seeded })).ok).toBe(true);
    const page = await workspace.open();
    await openSlate(page, "2");
    await addNode(page, taskGraphCanvas(page, "2"), [300, 200], "CPU Task");
    await expandCategory(page, "graphs");

    // Enter keeps the work: the safe answer is the default.
    await page.click('#lateral-saves-list [data-project-name="Seeded"]');
    expect(await answerQuestion(page, "Enter")).toBe('"UR" has unsaved changes.');
    expect(await taskPositions(page, "2")).toEqual([{ x: 300, y: 200 }]);

    await page.click('#lateral-saves-list [data-project-name="Seeded"]');
    expect(await answerQuestion(page, "Discard and load")).toBe('"UR" has unsaved changes.');
    expect(await notification(page, "Graph charged")).toBe(false);
    expect(await page.inputValue("#project-2-name-input")).toBe("Seeded");
    expect(await page.title()).toBe("Seeded — Volmar");
    await expect.poll(() => taskPositions(page, "2")).toEqual([]);
  });
});

describe("a crash of the host", () => {
  let browser: Browser;
  const serves: Serve[] = [];
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    for (const serve of serves) await serve.stop();
    await browser?.close();
  });

  it("loses nothing: the page comes back with every slate as it was, still unsaved", async () => {
    const first = await startServe();
    serves.push(first);
    const { page } = await openApp(browser, first);
    await openSlate(page, "3");
    await addNode(page, taskGraphCanvas(page, "3"), [350, 250], "GPU Task");
    await page.fill("#project-3-name-input", "Before the crash");
    await page.press("#project-3-name-input", "Tab");
    await expect.poll(async () => (await autosaved(page, "3")).name).toBe("Before the crash");

    // Leaving the page with unsaved work asks first.
    const leaving = () =>
      page.evaluate(() => {
        const event = new Event("beforeunload", { cancelable: true });
        window.dispatchEvent(event);
        return event.defaultPrevented;
      });
    expect(await leaving()).toBe(true);

    await first.kill();
    const second = await startServe(["--port", String(first.port)]);
    serves.push(second);
    page.on("dialog", (dialog) => void dialog.accept());
    // The new address differs only in its token, after the "#": a reload loads it.
    await page.goto(second.url);
    await page.reload();
    // The restored slate is unsaved: the title's dot says so before any slate is opened.
    await page.waitForFunction(() => document.title === "● Untitled — Volmar");

    await openSlate(page, "3");
    expect(await page.inputValue("#project-3-name-input")).toBe("Before the crash");
    expect(await page.title()).toBe("● Before the crash — Volmar");
    expect(await unsavedMarks(page, "3")).toEqual([true, true, true]);
    expect(await taskPositions(page, "3")).toEqual([{ x: 350, y: 250 }]);
  });
});
