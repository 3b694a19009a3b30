// Work that is never lost without a question, in Chromium against volmar-serve: saving over a
// project that came from another slate, deleting where there is no trash, two pages of one
// address sharing one autosave.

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

  it("keeps the name saved when the field's own check of it answers after the save", async () => {
    const page = await workspace.open();
    await openSlate(page, "1");
    await page.fill("#project-1-name-input", "Taken");
    await page.click('.project-btn-save[data-project-id="1"]');
    expect(await notification(page, "Graph Successfully Saved")).toBe(false);

    // Slate 2 takes the name; its field's check, sent as Save takes the focus, answers last.
    await page.click('.slate-indicator[data-slate-id="2"]');
    const held: Array<() => Promise<void>> = [];
    await page.route("**/bridge/project_exists", (route) => void held.push(() => route.continue()));
    await page.fill("#project-2-name-input", "Taken");
    await page.click('.project-btn-save[data-project-id="2"]');
    expect(await answerQuestion(page, "Replace")).toBe('Replace the saved project "Taken"?');
    await expect.poll(() => unsaved(page, "1")).toBe(true);
    expect(held).toHaveLength(1);
    const answered = page.waitForResponse("**/bridge/project_exists");
    await held[0]!();
    await answered;
    await page.evaluate(() => new Promise(requestAnimationFrame));
    expect(await page.inputValue("#project-2-name-input")).toBe("Taken");
    expect(await page.locator(".save-notification-content", { hasText: "already exists" }).count()).toBe(0);
  });
});

describe("stored values that no start can use", () => {
  const workspace = useWorkspace();

  it("are set aside and the page starts, with every slate that can be restored", async () => {
    const page = await workspace.open();
    // The values go in before the next page's scripts run: the page going away still writes its
    // pending autosave, which would overwrite values put in while it runs.
    await page.addInitScript(() => {
      const seed = sessionStorage.getItem("volmar_test_seed");
      if (seed === null) return;
      sessionStorage.removeItem("volmar_test_seed");
      localStorage.clear();
      for (const [key, value] of Object.entries(JSON.parse(seed) as Record<string, string>))
        localStorage.setItem(key, value);
    });
    const restart = async (values: Record<string, string>) => {
      await page.evaluate((seed) => sessionStorage.setItem("volmar_test_seed", seed), JSON.stringify(values));
      await page.reload();
      await page.waitForFunction(() => document.title.endsWith("Untitled — Volmar"));
    };
    const stored = (key: string) => page.evaluate((k) => localStorage.getItem(k), key);

    const variables = '{"1":[null],"2":[{"id":"var-1","name":"kept","type":"float4","heap":"default"}]}';
    await restart({ volmar_variables: variables });
    expect(await stored("volmar_variables_refused_1")).toBe(variables);

    // Subgraphs 5,000 deep in slate 1, beside a slate 2 that is fine. Written out as text: so deep
    // a value cannot even be serialised by a recursive writer.
    let graph = '{"nodes":[],"connections":[]}';
    for (let i = 0; i < 5000; i++) {
      graph = `{"nodes":[{"id":"s${i}","type":"subgraph","x":0,"y":0,"inputs":[],"outputs":[],"data":{"subgraph":${graph}}}],"connections":[]}`;
    }
    const slate = (name: string, nodeGraph: string) =>
      `{"name":"${name}","tasks":[{"id":"t","name":"T","type":"gpu","position":{"x":0,"y":0},"nodeGraph":${nodeGraph}}],"connections":[],"variables":[],"subgraphs":[],"unsaved":true}`;
    const slates = `{"format":"volmar-slates","version":1,"slates":{"1":${slate("Deep", graph)},"2":${slate("Fine", '{"nodes":[],"connections":[]}')}}}`;
    await restart({ volmar_slates: slates });
    expect(await stored("volmar_slates_refused_1")).toBe(slates);
    await openSlate(page, "2");
    expect(await page.inputValue("#project-2-name-input")).toBe("Fine");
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

describe("two pages of one address", () => {
  let browser: Browser;
  beforeAll(async () => {
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
  });

  it("the later one is told the first keeps the autosave, writes nothing, and takes over once it may", async () => {
    const serve = await startServe();
    // One browser profile: the pages share the address's local storage, as two tabs do.
    const context = await browser.newContext();
    try {
      const open = async () => {
        const page = await context.newPage();
        await page.setViewportSize({ width: 1600, height: 1000 });
        await page.goto(serve.url);
        await page.waitForFunction(() => document.title.endsWith("Untitled — Volmar"));
        return page;
      };
      const addVariable = async (page: Page, slateId: string) => {
        await openSlate(page, slateId);
        await expandCategory(page, "variables");
        await page.click('.lateral-sublist[data-category="default"] .lateral-sublist-new');
      };
      const storedVariables = (page: Page, slateId: string) =>
        page.evaluate(
          (slate) =>
            JSON.parse(localStorage.getItem("volmar_slates") ?? '{"slates":{}}').slates[slate]?.variables
              .length ?? 0,
          slateId,
        );
      const banner = (page: Page) => page.locator("#autosave-elsewhere");

      const first = await open();
      const second = await open();
      await banner(second).waitFor();
      expect(await banner(first).count()).toBe(0);

      await addVariable(second, "1");
      await addVariable(first, "2");
      await expect.poll(() => storedVariables(first, "2")).toBe(1);
      expect(await storedVariables(first, "1")).toBe(0);

      // Once the first page has gone, the autosave goes to a page where nothing was done.
      const third = await open();
      await banner(third).waitFor();
      await first.close();
      await banner(third).waitFor({ state: "detached" });
      await openSlate(third, "2");
      await expandCategory(third, "variables");
      expect(await third.locator("#lateral-list-default .lateral-item").count()).toBe(1);
      await expect.poll(() => banner(second).count()).toBe(1);
    } finally {
      await context.close();
      await serve.stop();
    }
  });
});
