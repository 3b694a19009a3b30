// Publishing from a slate's project bar in Chromium against volmar-serve, with a fake Cargo first
// on the host's search path: the overlay, the success dialog, the build failure and host
// failures, a cancelled folder prompt, and a slow build's progress and its cancelling.

import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Page } from "playwright-core";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { openSlate, useWorkspace } from "./workspace-driver";

const workspace = useWorkspace();
let outputDir: string;

beforeEach(() => {
  outputDir = mkdtempSync(join(tmpdir(), "volmar-publish-"));
});
afterEach(() => {
  rmSync(outputDir, { recursive: true, force: true });
});

/** Opens slate 1 under `name` and records every alert and every text the compile overlay shows. */
async function slateNamed(
  name: string,
): Promise<{ page: Page; alerts: string[]; overlayTexts: () => Promise<string[]> }> {
  const page = await workspace.open();
  const alerts: string[] = [];
  page.on("dialog", (dialog) => {
    alerts.push(dialog.message());
    void dialog.accept();
  });
  await page.evaluate(() => {
    const seen: string[] = ((window as unknown as { overlayTexts: string[] }).overlayTexts = []);
    new MutationObserver(() => {
      const overlay = document.getElementById("compile-status");
      if (overlay && !overlay.classList.contains("hidden")) {
        seen.push(overlay.querySelector(".compile-status-text")?.textContent ?? "");
      }
    }).observe(document.body, { subtree: true, childList: true, attributes: true });
  });
  await openSlate(page, "1");
  await page.fill("#project-1-name-input", name);
  return {
    page,
    alerts,
    overlayTexts: () => page.evaluate(() => (window as unknown as { overlayTexts: string[] }).overlayTexts),
  };
}

async function publishInto(page: Page, folder: string): Promise<void> {
  await page.click("#project-1-view .project-btn-publish");
  await page.fill("#folder-prompt-path", folder);
  await page.click("#folder-prompt-ok");
}

describe("publish", () => {
  it("builds the slate into the chosen folder and shows its name as text in the success dialog", async () => {
    const { page, alerts, overlayTexts } = await slateNamed("<b>x</b>");
    await publishInto(page, outputDir);

    await page.locator("#compile-success").waitFor({ state: "visible" });
    expect(await overlayTexts()).toContain("Volmar Drives");
    expect(await page.isVisible("#compile-status")).toBe(false);
    expect(await page.textContent(".compile-success-subtitle")).toBe("<b>x</b>");
    expect(await page.locator("#compile-success b").count()).toBe(0);
    expect(existsSync(join(outputDir, "_b_x__b_"))).toBe(true);
    expect(existsSync(join(outputDir, "src", "Cargo.toml"))).toBe(true);
    expect(existsSync(join(outputDir, "src", "src", "main.rs"))).toBe(true);

    await page.click("#compile-success-launch");
    await page.locator("#compile-success").waitFor({ state: "hidden" });
    expect(alerts).toEqual([]);
  });

  it("reports a failed build, a host failure, and stays quiet when the folder prompt is cancelled", async () => {
    const { page, alerts, overlayTexts } = await slateNamed("Broken Build");

    await page.click("#project-1-view .project-btn-publish");
    await page.click("#folder-prompt-cancel");
    await page.waitForTimeout(200);
    expect(await overlayTexts()).toEqual([]);
    expect(alerts).toEqual([]);

    await publishInto(page, outputDir);
    await expect.poll(() => alerts.length).toBe(1);
    expect(alerts[0]).toMatch(
      /^Compilation failed:\n\nCompilation failed:\nerror\[E0425\]: cannot find value `oops` in this scope\n[\s\S]*\n\nCheck console for details\.\n\n/,
    );
    expect(alerts[0].endsWith(`\n\nThe generated sources were kept in ${join(outputDir, "src")}.`)).toBe(
      true,
    );
    expect(existsSync(join(outputDir, "src", "Cargo.toml"))).toBe(true);
    expect(await page.isVisible("#compile-status")).toBe(false);

    await page.fill("#project-1-name-input", "Fine");
    await publishInto(page, "/dev/null/out");
    await expect.poll(() => alerts.length).toBe(2);
    expect(alerts[1]).toMatch(/^Export failed: Failed to create src output dir: /);
    expect(await page.isVisible("#compile-success")).toBe(false);
  });

  it("shows a slow build's progress and time, and Cancel stops it without an executable", async () => {
    const { page, alerts } = await slateNamed("Slow Build");
    await publishInto(page, outputDir);

    const progress = page.locator("#compile-status .compile-progress");
    await expect.poll(() => progress.textContent()).toMatch(/^Compiling winit · 12 of 48 · 0:0\d$/);
    await page.click("#compile-cancel");
    await page.locator("#compile-status").waitFor({ state: "hidden" });
    expect(await page.isVisible("#compile-success")).toBe(false);
    expect(alerts).toEqual([]);
    expect(existsSync(join(outputDir, "src", "Cargo.toml"))).toBe(true);
    expect(existsSync(join(outputDir, "slow_build"))).toBe(false);
  });
});
