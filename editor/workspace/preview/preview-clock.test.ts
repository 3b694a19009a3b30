import { describe, expect, it } from "vitest";
import { formatSeconds, PreviewClock } from "./preview-clock";

describe("preview clock", () => {
  it("counts play time only, stands still while paused, and restarts at 0 as it was", () => {
    let now = 1000;
    const clock = new PreviewClock(() => now);
    expect([clock.playing, clock.seconds]).toEqual([false, 0]);
    clock.play();
    now += 1500;
    expect(clock.seconds).toBe(1.5);
    clock.pause();
    now += 10_000;
    expect(clock.seconds).toBe(1.5);
    clock.play();
    now += 500;
    clock.frame = 7;
    expect(clock.seconds).toBe(2);
    clock.restart();
    expect([clock.playing, clock.seconds, clock.frame]).toEqual([true, 0, 0]);
    now += 250;
    expect(clock.seconds).toBe(0.25);
    clock.pause();
    clock.restart();
    now += 250;
    expect([clock.playing, clock.seconds]).toEqual([false, 0]);
  });

  it("shows seconds with two decimals", () => {
    expect(formatSeconds(0)).toBe("0.00 s");
    expect(formatSeconds(12.345)).toBe("12.35 s");
  });
});
