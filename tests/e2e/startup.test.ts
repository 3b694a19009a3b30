// The served page in a real browser: it loads its files and its start-up list_projects call
// comes back through the HTTP bridge and onto the page.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { Browser } from "playwright-core";
import { launchChromium } from "./chromium";
import { callBridge, openApp, startServe, type Serve } from "./harness";

let browser: Browser;
let serve: Serve;

beforeAll(async () => {
  browser = await launchChromium();
});
afterAll(async () => {
  await browser?.close();
});
beforeEach(async () => {
  serve = await startServe();
});
afterEach(async () => {
  await serve?.stop();
});

describe("start-up page", () => {
  it("loads its module, style sheet, font and images without a failed request", async () => {
    const { page, failures, loaded } = await openApp(browser, serve);
    expect(failures).toEqual([]);
    expect(loaded.filter((path) => /^\/assets\/index-[\w-]+\.js$/.test(path))).toHaveLength(1);
    expect(loaded.filter((path) => /^\/assets\/index-[\w-]+\.css$/.test(path))).toHaveLength(1);
    expect(loaded).toEqual(
      expect.arrayContaining(["/EarlyQuake.otf", "/HugeSlateDarker.png", "/QuibBack.png", "/NodeSmall.png"]),
    );
    expect(await page.evaluate(() => document.fonts.check('16px "EarlyQuake"'))).toBe(true);
  });

  it("lists no projects when none are saved, through the bridge", async () => {
    const page = await browser.newPage();
    const listed = page.waitForResponse((response) => response.url().endsWith("/bridge/list_projects"));
    await page.goto(serve.url);
    const response = await listed;
    expect(response.request().method()).toBe("POST");
    expect(await response.json()).toEqual({ ok: true, value: [] });
    await page.waitForFunction(() => document.title === "Untitled — Volmar");
  });

  it("shows a saved project's name that list_projects answered", async () => {
    const projectData = {
      name: "Seeded Graph",
      nodes: "[]",
      connections: "[]",
      variables: "[]",
      subgraphs: "[]",
    };
    expect((await callBridge(serve, "save_project", { projectData })).ok).toBe(true);

    const { page, failures } = await openApp(browser, serve);
    await page.waitForFunction((name) => document.body.textContent?.includes(name), "Seeded Graph");
    expect(failures).toEqual([]);
  });
});
