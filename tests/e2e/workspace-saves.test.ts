// Saved projects that are never lost without a question, in Chromium against volmar-serve:
// saving over a project that came from another slate, deleting where there is no trash.

import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { join } from "node:path";
import type { Browser, Page } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./chromium";
import { binDir, callBridge, openApp, startServe } from "./harness";
import {
  addNode,
  answerQuestion,
  expandCategory,
  notification,
  openSlate,
  taskGraphCanvas,
  useWorkspace,
} from "./workspace-driver";

const unsaved = (page: Page, slateId: string) =>
  page
    .locator(`.slate-indicator[data-slate-id="${slateId}"]`)
    .evaluate((e) => e.classList.contains("unsaved"));

describe("saving over another slate's project", () => {
  const workspace = useWorkspace();
  const stored = (dir: string) =>
    JSON.parse(readFileSync(join(workspace.serve.installDir, "Graphes", dir, "project.json"), "utf8"));
  const storedTasks = (dir: string) => JSON.parse(stored(dir).nodes).length;

  it("asks first, Enter keeps the project, and the slate it came from shows as unsaved after", async () => {
    const page = await workspace.open();
    const save = async (slateId: string, name: string) => {
      await page.fill(`#project-${slateId}-name-input`, name);
      await page.click(`.project-btn-save[data-project-id="${slateId}"]`);
    };
    await openSlate(page, "3");
    await addNode(page, taskGraphCanvas(page, "3"), [300, 200], "CPU Task");
    await addNode(page, taskGraphCanvas(page, "3"), [500, 200], "CPU Task");
    await save("3", "../evil");
    expect(await notification(page, "Graph Successfully Saved")).toBe(false);
    expect(stored("___evil").name).toBe("../evil");
    expect(await unsaved(page, "3")).toBe(false);

    // Another slate, a name stored in the same folder.
    await page.click('.slate-indicator[data-slate-id="2"]');
    await save("2", "../evil");
    expect(await answerQuestion(page, "Enter")).toBe('Replace the saved project "___evil"?');
    expect(stored("___evil").name).toBe("../evil");

    await save("2", "__/evil");
    expect(await answerQuestion(page, "Replace")).toBe('Replace the saved project "___evil"?');
    await expect.poll(() => stored("___evil").name).toBe("__/evil");
    // DL's work is no longer saved anywhere; UR's project is its own from now on.
    await expect.poll(() => unsaved(page, "3")).toBe(true);
    expect(await unsaved(page, "2")).toBe(false);
    const fromUR = storedTasks("___evil");
    await addNode(page, taskGraphCanvas(page, "2"), [300, 200], "CPU Task");
    await save("2", "__/evil");
    await expect.poll(() => storedTasks("___evil")).toBe(fromUR + 1);
    expect(await page.locator(".ask-overlay").count()).toBe(0);
  });
});

describe("deleting where there is no trash", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("asks again before deleting for good", async () => {
    // A RAM disk: the desktop keeps no trash there.
    const installDir = mkdtempSync("/dev/shm/volmar-serve-");
    copyFileSync(join(binDir, "volmar-serve"), join(installDir, "volmar-serve"));
    const serve = await startServe([], { installDir });
    try {
      const seeded = { name: "Seeded", nodes: "[]", connections: "[]", variables: "[]", subgraphs: "[]" };
      expect((await callBridge(serve, "save_project", { projectData: seeded })).ok).toBe(true);
      const { page } = await openApp(browser, serve);
      await openSlate(page, "1");
      await expandCategory(page, "graphs");
      const remove = () =>
        page.click('#lateral-saves-list [data-project-name="Seeded"] .lateral-item-delete');
      const project = join(installDir, "Graphes", "Seeded", "project.json");

      await remove();
      expect(await answerQuestion(page, "Move to Trash")).toBe(
        'Move the saved project "Seeded" to the Trash?',
      );
      expect(await answerQuestion(page, "Enter")).toBe('There is no trash for "Seeded".');
      expect(existsSync(project)).toBe(true);

      await remove();
      await answerQuestion(page, "Move to Trash");
      await answerQuestion(page, "Delete Permanently");
      expect(await notification(page, 'Project "Seeded" deleted for good')).toBe(false);
      expect(existsSync(project)).toBe(false);
    } finally {
      await serve.stop();
      rmSync(installDir, { recursive: true, force: true });
    }
  });
});
