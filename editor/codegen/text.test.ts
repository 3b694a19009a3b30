import { describe, expect, it } from "vitest";
import { fillTemplate, singleLineText } from "./text";

describe("fillTemplate", () => {
  const template = "start {{name}}\n    {{block}}\nend\n";

  it.each([
    [
      "indents a block like its placeholder",
      { name: "x", block: "a\n\nb\n" },
      "start x\n    a\n\n    b\nend\n",
    ],
    ["removes the line of an empty block", { name: "x", block: "" }, "start x\nend\n"],
    [
      "never fills placeholders inside inserted text",
      { name: "{{block}}", block: "{{name}}\n" },
      "start {{block}}\n    {{name}}\nend\n",
    ],
  ])("%s", (_name, insertions, expected) => {
    expect(fillTemplate(template, insertions)).toBe(expected);
  });

  it("refuses a placeholder without a value", () => {
    expect(() => fillTemplate(template, { name: "x" })).toThrow('Template insertion "block" has no value');
  });
});

describe("singleLineText", () => {
  it("turns each line break into a space and drops text direction controls", () => {
    expect(singleLineText("a\r\nb\rc\nd\u202Ee\u2066")).toBe("a b c de");
  });
});
