// The preview panel plays a graph that reads Time, in Chromium against volmar-serve: frames keep
// coming with a rising time and frame number, pause stops the requests, restart goes back to 0;
// a graph without Time shows no clock and asks for one picture per change.

import type { Page, Request } from "playwright-core";
import { describe, expect, it } from "vitest";
import { drawAnimatedExample } from "./animated-example";
import { drawWorkedExample, openSlate, useWorkspace } from "./workspace-driver";

const workspace = useWorkspace();

/** Every preview request the page sends, as its arguments. */
function previewRequests(page: Page): { time?: number; frame?: number; mouse?: number[] }[] {
  const sent: { time?: number; frame?: number; mouse?: number[] }[] = [];
  page.on("request", (request: Request) => {
    if (request.url().endsWith("/bridge/preview_shader")) sent.push(JSON.parse(request.postData() ?? "{}"));
  });
  return sent;
}

const timeShown = (page: Page) => page.locator(".preview-panel-time").textContent();

describe("the animated preview", () => {
  it("plays a Time graph frame after frame, stops when paused and restarts at 0", async () => {
    const page = await workspace.open();
    const sent = previewRequests(page);
    await openSlate(page, "1");
    await drawAnimatedExample(page, "1");
    await page.locator(".preview-panel-clock:not([hidden])").waitFor();

    // Playing: frames keep coming, each later than the one before.
    const from = sent.length;
    await expect.poll(() => sent.length - from).toBeGreaterThan(3);
    const playing = sent.slice(from);
    for (let index = 1; index < playing.length; index++) {
      expect(playing[index].time!).toBeGreaterThan(playing[index - 1].time!);
      expect(playing[index].frame).toBe(playing[index - 1].frame! + 1);
    }
    expect(await page.locator(".preview-panel-play").getAttribute("title")).toBe("Pause");

    // Paused: once the frame in flight is answered, nothing more is asked for.
    await page.click(".preview-panel-play");
    expect(await page.locator(".preview-panel-play").getAttribute("title")).toBe("Play");
    const shown = await timeShown(page);
    await page.waitForLoadState("networkidle");
    const afterPause = sent.length;
    await page.waitForTimeout(1000);
    expect(sent.length).toBe(afterPause);
    expect(await timeShown(page)).toBe(shown);

    // Restart while paused: one picture at time 0, frame 0.
    await page.click(".preview-panel-restart");
    await expect.poll(() => sent.length).toBe(afterPause + 1);
    expect(sent.at(-1)).toMatchObject({ time: 0, frame: 0 });
    expect(await timeShown(page)).toBe("0.00 s");

    // The pointer over the image reaches the request in output pixels (800 x 600 shown smaller).
    await page.click(".preview-panel-play");
    const box = (await page.locator(".preview-panel-image").boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 4);
    await expect
      .poll(() => {
        const mouse = sent.at(-1)?.mouse ?? [0, 0];
        return [Math.round(mouse[0] / 10), Math.round(mouse[1] / 10)];
      })
      .toEqual([40, 15]);
  });

  it("shows no clock and asks for no frames for a graph without Time", async () => {
    const page = await workspace.open();
    const sent = previewRequests(page);
    await openSlate(page, "1");
    await drawWorkedExample(page, "1");
    await page.locator(".preview-panel-image").waitFor();
    await page.waitForLoadState("networkidle");
    const settled = sent.length;
    await page.waitForTimeout(1000);
    expect(sent.length).toBe(settled);
    expect(await page.locator(".preview-panel-clock").isHidden()).toBe(true);
  });
});
