import { describe, expect, it } from "vitest";
import { PreviewFeed, type PreviewResult } from "./preview-feed";
import type { PreviewJob, PreviewPixels } from "./preview-request";

/** A feed whose host answers only when the test says so. */
function feedWithHeldAnswers() {
  const calls: { job: PreviewJob; answer: (failure?: string) => void }[] = [];
  const shown: number[] = [];
  const feed = new PreviewFeed(
    "1",
    (result: PreviewResult, job) => {
      if (!("error" in result)) shown.push(job.time ?? 0);
    },
    (job) =>
      new Promise<PreviewPixels>((resolve, reject) =>
        calls.push({
          job,
          answer: (failure) =>
            failure
              ? reject(new Error(failure))
              : resolve({ width: 1, height: 1, rgba: new Uint8ClampedArray(4) }),
        }),
      ),
  );
  const job = (time: number): PreviewJob => ({ hlsl: "", width: 1, height: 1, time });
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return { feed, calls, shown, job, settle };
}

describe("PreviewFeed", () => {
  it("keeps one request in flight for edits and merges those asked for meanwhile", async () => {
    const { feed, calls, shown, job, settle } = feedWithHeldAnswers();
    feed.request(job(1));
    feed.request(job(2));
    feed.request(job(3));
    expect(calls.map((call) => call.job.time)).toEqual([1]);
    calls[0].answer();
    await settle();
    // The first answer is stale: the merged job follows at once.
    expect(calls.map((call) => call.job.time)).toEqual([1, 3]);
    calls[1].answer();
    await settle();
    expect(shown).toEqual([3]);
  });

  it("keeps two in flight while animating and shows their answers in order", async () => {
    const { feed, calls, shown, job, settle } = feedWithHeldAnswers();
    feed.depth = 2;
    feed.request(job(1));
    expect(feed.hasRoom).toBe(true);
    feed.request(job(2));
    expect(feed.hasRoom).toBe(false);
    expect(calls.map((call) => call.job.time)).toEqual([1, 2]);
    // An answer overtaken by a newer one is not drawn over it.
    calls[1].answer();
    await settle();
    calls[0].answer();
    await settle();
    expect(shown).toEqual([2]);
    feed.request(job(3));
    calls[2].answer();
    await settle();
    expect(shown).toEqual([2, 3]);
  });
});
