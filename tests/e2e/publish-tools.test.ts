// Publish on a machine without Cargo, in Chromium against volmar-serve started with an empty
// search path (no Cargo, no dxc): it says what to install and where the guide explains it, and
// asks for no folder.

import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Browser } from "playwright-core";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { launchChromium } from "./chromium";
import { openApp, startServe, type Serve } from "./harness";
import { openSlate } from "./workspace-driver";

describe("publish without Cargo", () => {
  let browser: Browser;
  let serve: Serve | undefined;
  const emptyBin = mkdtempSync(join(tmpdir(), "volmar-no-tools-"));
  beforeAll(async () => {
    browser = await launchChromium();
    const path = process.env.PATH;
    process.env.PATH = emptyBin;
    try {
      serve = await startServe();
    } finally {
      process.env.PATH = path;
    }
  });
  afterAll(async () => {
    await serve?.stop();
    await browser?.close();
    rmSync(emptyBin, { recursive: true, force: true });
  });

  it("says what to install and where the guide explains it, before asking for a folder", async () => {
    const { page } = await openApp(browser, serve!);
    const alerts: string[] = [];
    page.on("dialog", (dialog) => {
      alerts.push(dialog.message());
      void dialog.accept();
    });
    await openSlate(page, "1");
    await page.click("#project-1-view .project-btn-publish");
    await expect.poll(() => alerts.length).toBe(1);
    expect(alerts[0]).toBe(
      [
        "Cannot publish: Cargo, the Rust build tool, was not found.",
        "Install Rust with rustup (https://rustup.rs), which brings Cargo, then publish again.",
        'dxc, the shader compiler, was not found either. Put the DirectX Shader Compiler (dxc) in Volmar\'s "compiler" folder or on the search path.',
        "The user guide explains how to install both: docs/user-guide.md",
      ].join("\n\n"),
    );
    expect(await page.locator("#folder-prompt-path").isVisible()).toBe(false);
    expect(await page.locator("#compile-status:not(.hidden)").count()).toBe(0);
  });
});
