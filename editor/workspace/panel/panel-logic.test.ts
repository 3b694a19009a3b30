import { describe, expect, it } from "vitest";
import { stripLeadingEmoji } from "./emoji";
import { matchesSearch } from "./panel-state";
import { parseProjectData } from "./saves-list";
import { filterTypeGroups } from "./type-filter";

describe("stripLeadingEmoji", () => {
  it.each([
    ["plain name", "  Blur  ", "Blur"],
    ["leading emoji and blank", "🔥 Blur", "Blur"],
    ["a run of emoji from several ranges", "☀✂🀄🃏🎨Blur", "Blur"],
    ["emoji with presentation selector", "❤️ Glow", "Glow"],
    ["joined emoji sequence", "👩‍💻 Code", "Code"],
    ["emoji inside the name stay", "Blur 🔥 pass", "Blur 🔥 pass"],
    ["only emoji", " 🔥🎨 ", ""],
    ["emoji outside the ranges stay", "🪐 Orbit", "🪐 Orbit"],
  ])("%s", (_case, input, expected) => {
    expect(stripLeadingEmoji(input)).toBe(expected);
  });
});

describe("filterTypeGroups", () => {
  const shown = (text: string) =>
    filterTypeGroups(text).map(({ group, types }) => `${group}:${types.join(",")}`);

  it("shows whole groups whose name matches and single types elsewhere", () => {
    expect(shown("int")).toEqual(["Int:int,int2,int3,int4", "Uint:uint,uint2,uint3,uint4"]);
    expect(shown("x3")).toEqual(["Matrices:float3x3"]);
    expect(shown("BOOL")).toEqual(["Other:bool"]);
  });

  it("shows nothing for an empty text or a text that matches nothing", () => {
    expect(shown("")).toEqual([]);
    expect(shown("vec")).toEqual([]);
  });
});

describe("matchesSearch", () => {
  it("matches any text by lower-cased substring, and everything for an empty search", () => {
    expect(matchesSearch("FLOAT", "myfloat", "int")).toBe(true);
    expect(matchesSearch("float", "speed", "float4")).toBe(true);
    expect(matchesSearch("gpu", "Blur", "cpu")).toBe(false);
    expect(matchesSearch("", "anything")).toBe(true);
  });
});

describe("parseProjectData", () => {
  it("reads empty or absent texts as empty lists", () => {
    expect(parseProjectData({ name: "p", nodes: "[]", connections: "", variables: '[{"id":"v"}]' })).toEqual({
      tasks: [],
      connections: [],
      variables: [{ id: "v" }],
      subgraphs: [],
    });
  });

  it("refuses texts that are not JSON lists", () => {
    expect(() => parseProjectData({ nodes: "{oops" })).toThrow(SyntaxError);
    expect(() => parseProjectData({ nodes: '{"tasks":[]}' })).toThrow("nodes is not a list");
  });
});
