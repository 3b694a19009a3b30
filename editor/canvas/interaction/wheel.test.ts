import { describe, expect, it } from "vitest";
import { WheelReader } from "./wheel";

const event = (
  deltaX: number,
  deltaY: number,
  more: Partial<{ deltaMode: number; ctrlKey: boolean; timeStamp: number }> = {},
) => ({
  deltaX,
  deltaY,
  deltaMode: 0,
  ctrlKey: false,
  metaKey: false,
  timeStamp: 0,
  ...more,
});

describe("wheel events", () => {
  it.each([
    ["a mouse notch in pixels zooms out a step", event(0, 100), { kind: "zoom", factor: 0.9 }],
    ["a mouse notch towards the screen zooms in", event(0, -53), { kind: "zoom", factor: 1.1 }],
    ["a notch counted in lines zooms", event(0, 3, { deltaMode: 1 }), { kind: "zoom", factor: 0.9 }],
    ["a touchpad's small vertical scroll pans", event(0, 6), { kind: "pan", dx: 0, dy: 6 }],
    ["a touchpad's sideways scroll pans", event(24, 40), { kind: "pan", dx: 24, dy: 40 }],
    ["Ctrl with a mouse notch zooms a step", event(0, 100, { ctrlKey: true }), { kind: "zoom", factor: 0.9 }],
  ])("%s", (_case, wheel, intent) => {
    expect(new WheelReader().read(wheel)).toEqual(intent);
  });

  it("zooms a pinch by its delta, in and out alike", () => {
    const reader = new WheelReader();
    const pinchIn = reader.read(event(0, -10, { ctrlKey: true }));
    const pinchOut = reader.read(event(0, 10, { ctrlKey: true }));
    expect(pinchIn.kind === "zoom" && pinchOut.kind === "zoom").toBe(true);
    if (pinchIn.kind === "zoom" && pinchOut.kind === "zoom") {
      expect(pinchIn.factor).toBeCloseTo(Math.exp(0.1));
      expect(pinchIn.factor * pinchOut.factor).toBeCloseTo(1);
    }
  });

  it("keeps panning through a flick's large deltas, and zooms again once the scroll has ended", () => {
    const reader = new WheelReader();
    expect(reader.read(event(0, 4, { timeStamp: 1000 })).kind).toBe("pan");
    expect(reader.read(event(0, 80, { timeStamp: 1016 })).kind).toBe("pan");
    expect(reader.read(event(0, 80, { timeStamp: 1250 })).kind).toBe("pan");
    expect(reader.read(event(0, 100, { timeStamp: 2000 }))).toEqual({ kind: "zoom", factor: 0.9 });
  });
});
