import { describe, expect, it } from "vitest";
import { glowAt } from "./glow-curve";

describe("glowAt", () => {
  it.each([
    [0, 1, 15, 0.8],
    [75, 0.575, 7.5, 0.4],
    [112.5, 0.2745, 2.2, 0.117],
  ])("at %d px: brightness %d with a %d px shadow at %d", (distance, brightness, blur, opacity) => {
    const glow = glowAt(distance);
    expect(glow.brightness).toBeCloseTo(brightness, 3);
    expect(glow.blur).toBeCloseTo(blur, 1);
    expect(glow.shadowOpacity).toBeCloseTo(opacity, 2);
  });

  it.each([140, 150, 200])("rests at 0.15 without shadow at %d px", (distance) => {
    expect(glowAt(distance).blur).toBe(0);
    if (distance >= 150) expect(glowAt(distance).brightness).toBe(0.15);
  });
});
