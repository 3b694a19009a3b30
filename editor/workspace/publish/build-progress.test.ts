import { describe, expect, it } from "vitest";
import { progressText, readCargoLine, type BuildProgress } from "./build-progress";
import { elapsedText } from "./compile-overlay";

/** The overlay's text after Cargo printed these lines, in order. */
function after(...lines: string[]): string {
  let progress: BuildProgress = { activity: "" };
  for (const line of lines) progress = readCargoLine(line, progress);
  return progressText(progress);
}

describe("build progress from Cargo's output", () => {
  it.each([
    [["    Updating crates.io index"], "Updating crates.io index"],
    [["  Downloaded winit v0.30.5"], "Downloaded winit v0.30.5"],
    [["   Compiling proc-macro2 v1.0.86"], "Compiling proc-macro2"],
    [
      ["   Compiling syn v2.0.0", "    Building [=====>      ] 12/48: winit, syn(build), libc   "],
      "Compiling winit · 12 of 48",
    ],
    [["    Building [=>] 3/9: app(build)   "], "Compiling app · 3 of 9"],
    [["    Building [=>] 3/9: x", "   Compiling app v0.1.0 (/tmp/quib_build_app)"], "Compiling app · 3 of 9"],
    [
      ["    Building [=>] 3/9: x", "warning: unused variable", "  |", "error[E0425]: oops"],
      "Compiling x · 3 of 9",
    ],
    [
      ["    Finished `release` profile [optimized] target(s) in 9.64s"],
      "Finished `release` profile [optimized] target(s) in 9.64s",
    ],
    [[], ""],
  ])("%j shows %j", (lines, text) => {
    expect(after(...lines)).toBe(text);
  });

  it.each([
    [0, "0:00"],
    [7_900, "0:07"],
    [750_000, "12:30"],
    [3_723_000, "1:02:03"],
  ])("%i ms take %s", (milliseconds, text) => {
    expect(elapsedText(milliseconds)).toBe(text);
  });
});
