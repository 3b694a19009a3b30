import { describe, expect, it } from "vitest";
import { convertsTo, fitsValueBox } from "./pin-types";

describe("wires between data types", () => {
  it.each([
    // Same type, also between the catalogue's and the shader's spelling.
    ["float", "float", true],
    ["vec4", "float4", true],
    ["uvec2", "uint2", true],
    // Widenings.
    ["uint", "float", true],
    ["int", "float", true],
    ["int", "uint", true],
    ["bool", "float", true],
    ["half", "float", true],
    ["uvec2", "vec2", true],
    ["float", "vec4", true],
    // Narrowing and shape changes go through a conversion node.
    ["float", "uint", false],
    ["vec4", "uint", false],
    ["vec4", "vec3", false],
    ["vec2", "vec4", false],
    ["float", "bool", false],
    ["double", "float", false],
    // Values and resources do not meet.
    ["float4", "buffer", false],
    ["buffer", "float", false],
    ["cell", "structure", false],
    ["buffer", "buffer", true],
    // "any" and untyped pins take and give everything; "number" any number.
    ["vec4", "any", true],
    ["buffer", undefined, true],
    ["any", "uint", true],
    ["vec4", "number", true],
    ["bool", "number", true],
    ["number", "uint", true],
    ["number", "vec3", true],
    ["buffer", "number", false],
    ["number", "buffer", false],
    ["float2x2", "number", false],
  ])("%s into %s: %s", (from, to, joins) => {
    expect(convertsTo(from, to)).toBe(joins);
  });
});

describe("value box texts", () => {
  it.each([
    ["float", "1.0.0", false],
    ["float", "0.5", true],
    ["float", "2", true],
    ["float", "-1e-3", true],
    ["float", ".5f", true],
    ["float", "abc", false],
    ["uint", "640", true],
    ["uint", "-2", false],
    ["uint", "1.5", false],
    ["int", "-2", true],
    ["int", "0x10", false],
    ["bool", "true", true],
    ["bool", "1", false],
    ["number", "float3(1, 0, 0)", true],
    ["number", "0.25", true],
    ["number", "sin(1)", false],
    ["float", "", true],
    ["float", "  2.5  ", true],
    ["buffer", "anything", true],
  ])("%s takes %j: %s", (type, text, fits) => {
    expect(fitsValueBox(type, text)).toBe(fits);
  });
});
