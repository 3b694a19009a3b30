import { describe, expect, it } from "vitest";
import {
  CPU_NODE_CATALOG,
  CPU_NODE_TYPES,
  createNodeRecord,
  findNodeType,
  GPU_MATHS_NODE_TYPES,
  GPU_NODE_CATALOG,
  GPU_NODE_TYPES,
  nodeCatalogFor,
  searchNodeTypes,
  SHARED_NODE_TYPES,
  TASK_TYPES,
  type NodeTypeDefinition,
  type NodeTypeList,
} from "./index";

const ALL_LISTS: [string, NodeTypeList][] = [
  ["task types", TASK_TYPES],
  ["CPU catalog", CPU_NODE_CATALOG],
  ["GPU catalog", GPU_NODE_CATALOG],
];

/** Menu sections as [category, count]. */
function sections(list: NodeTypeList, query: string): [string, number][] {
  return searchNodeTypes(list, query).map((group) => [group.category, group.types.length]);
}

function pinIds(definition: NodeTypeDefinition | undefined) {
  return { inputs: definition?.inputs.map((p) => p.id), outputs: definition?.outputs.map((p) => p.id) };
}

describe("node catalog lists", () => {
  it("have the expected sizes", () => {
    expect([TASK_TYPES, SHARED_NODE_TYPES, CPU_NODE_TYPES, GPU_NODE_TYPES].map((l) => l.length)).toEqual([
      3, 37, 12, 29,
    ]);
    expect(CPU_NODE_CATALOG).toHaveLength(49);
    expect(GPU_NODE_CATALOG).toHaveLength(104);
    expect(CPU_NODE_CATALOG.slice(0, 37)).toEqual(SHARED_NODE_TYPES);
    expect(GPU_NODE_CATALOG.slice(37, 66)).toEqual(GPU_NODE_TYPES);
    expect(GPU_NODE_CATALOG.slice(66)).toEqual(GPU_MATHS_NODE_TYPES);
  });

  it.each(ALL_LISTS)("%s: unique type ids, unique pin ids per side, well-formed pins", (_, list) => {
    expect(new Set(list.map((d) => d.id)).size).toBe(list.length);
    for (const definition of list) {
      for (const side of [definition.inputs, definition.outputs]) {
        expect(new Set(side.map((p) => p.id)).size, definition.id).toBe(side.length);
        for (const pin of side) {
          if (pin.type === "exec") expect(pin.dataType, `${definition.id}.${pin.id}`).toBeUndefined();
          else expect(pin.dataType, `${definition.id}.${pin.id}`).toBeTruthy();
          if (pin.type === "switch") expect(pin.dataType).toBe("bool");
          if (pin.readonly) expect(pin.type).toBe("switch");
          if (pin.showWhen) expect(side.find((s) => s.id === pin.showWhen)?.type).toBe("switch");
        }
      }
      if (definition.indicatorColor) expect(definition.indicatorColor).toMatch(/^#[0-9a-f]{6}$/);
    }
  });

  it("describes every maths and frame-input type in one line; the older types keep no description", () => {
    for (const definition of GPU_MATHS_NODE_TYPES)
      expect(definition.description, definition.id).toMatch(/^[^\n]{10,100}$/);
    expect([...SHARED_NODE_TYPES, ...CPU_NODE_TYPES, ...GPU_NODE_TYPES].filter((d) => d.description)).toEqual(
      [],
    );
  });

  it("hides only the project entry", () => {
    const hidden = [...TASK_TYPES, ...CPU_NODE_CATALOG, ...GPU_NODE_TYPES].filter((d) => d.hidden);
    expect(hidden.map((d) => d.id)).toEqual(["project_entry"]);
  });

  it("gives transfer different pins in a CPU and in a GPU task", () => {
    expect(pinIds(findNodeType(nodeCatalogFor("cpu"), "transfer"))).toEqual({
      inputs: ["exec_in", "buffer_in", "cell_in"],
      outputs: ["exec_out", "ssd", "ram", "vram"],
    });
    expect(pinIds(findNodeType(nodeCatalogFor("gpu"), "transfer"))).toEqual({
      inputs: ["exec_in", "what", "at_in"],
      outputs: ["exec_out", "where", "at_out"],
    });
    expect(nodeCatalogFor("anything else")).toBe(GPU_NODE_CATALOG);
  });

  it("returns the first definition with an id, or nothing", () => {
    expect(findNodeType([...CPU_NODE_TYPES, ...GPU_NODE_TYPES], "break_cell")).toBe(CPU_NODE_TYPES[9]);
    expect(findNodeType(GPU_NODE_CATALOG, "display")).toBeUndefined();
  });

  it.each([
    // Pins whose flags the editors rely on, checked pin by pin.
    [
      "read",
      "inputs",
      3,
      { id: "where_in", name: "Where", type: "data", dataType: "mask", showWhen: "where_mode" },
    ],
    ["display", "inputs", 2, { id: "custom_size", name: "Custom Size", type: "switch", dataType: "bool" }],
    [
      "display",
      "inputs",
      4,
      { id: "height", name: "H", type: "data", dataType: "uint", hasInput: true, showWhen: "custom_size" },
    ],
    [
      "make_state",
      "inputs",
      6,
      { id: "vram_arriving", name: "VRAM Arriving", type: "switch", dataType: "bool", readonly: true },
    ],
    ["make_state", "inputs", 7, { id: "ssd_asked", name: "SSD Asked", type: "switch", dataType: "bool" }],
    ["query", "outputs", 1, { id: "exec_queried", name: "Queried", type: "exec" }],
    ["for_loop", "outputs", 2, { id: "completed", name: "Completed", type: "exec" }],
  ] as const)("CPU %s %s[%i]", (typeId, side, index, pin) => {
    expect(findNodeType(CPU_NODE_CATALOG, typeId)![side][index]).toEqual(pin);
  });

  it.each([
    ["const_uint", "outputs", 0, { id: "value", name: "", type: "data", dataType: "uint", hasInput: true }],
    ["transfer", "outputs", 2, { id: "at_out", name: "At", type: "data", dataType: "int", hasInput: true }],
    ["make_float3", "outputs", 0, { id: "result", name: "", type: "data", dataType: "vec3" }],
    ["break_float4", "outputs", 3, { id: "w", name: "W", type: "data", dataType: "float" }],
    [
      "replace_cell",
      "outputs",
      1,
      { id: "structure", name: "Structure", type: "data", dataType: "structure" },
    ],
    ["group_thread_id", "outputs", 3, { id: "xyz", name: "XYZ", type: "data", dataType: "uvec3" }],
    ["write_pixel", "inputs", 0, { id: "buffer", name: "Buffer", type: "data", dataType: "buffer" }],
  ] as const)("GPU %s %s[%i]", (typeId, side, index, pin) => {
    expect(findNodeType(GPU_NODE_CATALOG, typeId)![side][index]).toEqual(pin);
  });
});

describe("search grouping", () => {
  it("offers only the CPU and GPU task types in the task graph", () => {
    expect(searchNodeTypes(TASK_TYPES, "")).toEqual([
      { category: "Tasks", types: [TASK_TYPES[1], TASK_TYPES[2]] },
    ]);
  });

  it("groups the CPU catalog by first occurrence of each category", () => {
    expect(sections(CPU_NODE_CATALOG, "")).toEqual([
      ["I/O", 4],
      ["Variables", 5],
      ["Flow", 4],
      ["Logic", 10],
      ["Math", 10],
      ["SubGraph", 3],
      ["Geometry", 3],
      ["Task", 2],
      ["Output", 1],
      ["GPU", 1],
      ["Spatial", 6],
    ]);
  });

  it("groups the GPU catalog, gathering make_uvec2 at the end of Vector", () => {
    expect(sections(GPU_NODE_CATALOG, "")).toEqual([
      ["I/O", 3],
      ["Variables", 5],
      ["Flow", 4],
      ["Logic", 10],
      ["Math", 10],
      ["SubGraph", 3],
      ["Geometry", 9],
      ["Task", 2],
      ["Spatial", 5],
      ["Buffer", 1],
      ["Thread", 3],
      ["Constants", 3],
      ["Vector", 7],
      ["Color", 1],
      ["Pixel", 1],
      ["Texture", 2],
      ["Convert", 3],
      ["Trigonometry", 7],
      ["Powers", 7],
      ["Rounding", 6],
      ["Interpolation", 4],
      ["Noise", 3],
      ["Frame", 5],
    ]);
    const vector = searchNodeTypes(GPU_NODE_CATALOG, "").find((g) => g.category === "Vector")!;
    expect(vector.types.at(-1)!.id).toBe("make_uvec2");
  });

  it("keeps each vocabulary's own types out of the other's menu", () => {
    const offered = (list: NodeTypeList) =>
      searchNodeTypes(list, "").flatMap((g) => g.types.map((t) => t.id));
    for (const id of ["display", "dispatch", "use", "structure", "remap", "query"])
      expect(offered(GPU_NODE_CATALOG)).not.toContain(id);
    const cpuCategories = searchNodeTypes(CPU_NODE_CATALOG, "").map((g) => g.category);
    for (const category of [
      "Thread",
      "Constants",
      "Vector",
      "Color",
      "Pixel",
      "Texture",
      "Convert",
      "Buffer",
    ])
      expect(cpuCategories).not.toContain(category);
  });

  it('lists the whole Vector group for "vec" in a GPU task, matched by its category', () => {
    const groups = searchNodeTypes(GPU_NODE_CATALOG, "VEC");
    expect(groups.map((g) => [g.category, g.types.map((t) => t.name)])).toEqual([
      ["Vector", ["Float2", "Float3", "Float4", "Break Float2", "Break Float3", "Break Float4", "UVec2"]],
    ]);
  });

  it('lists only names containing "float", each under its category', () => {
    const groups = searchNodeTypes(GPU_NODE_CATALOG, "float");
    expect(groups.map((g) => [g.category, g.types.map((t) => t.name)])).toEqual([
      ["Constants", ["Float"]],
      ["Vector", ["Float2", "Float3", "Float4", "Break Float2", "Break Float3", "Break Float4"]],
      ["Convert", ["Uint to Float", "Int to Float", "Float to Uint"]],
    ]);
  });

  it("appends the caller's custom functions under their own heading and matches nothing when nothing fits", () => {
    const custom: NodeTypeDefinition = {
      id: "custom_subgraph_gpu_node_1",
      name: "Blur",
      category: "Custom Functions",
      indicatorColor: "#8b5cf6",
      inputs: [],
      outputs: [],
    };
    expect(sections([...GPU_NODE_CATALOG, custom], "").at(-1)).toEqual(["Custom Functions", 1]);
    expect(searchNodeTypes([...GPU_NODE_CATALOG, custom], "zzz")).toEqual([]);
  });
});

describe("node records from definitions", () => {
  it("copies every pin in order with its data type, a switch as bool, and no flags", () => {
    const node = createNodeRecord(findNodeType(CPU_NODE_CATALOG, "display")!, "cpu_node_1", { x: 10, y: 20 });
    expect(node).toEqual({
      id: "cpu_node_1",
      type: "display",
      x: 10,
      y: 20,
      inputs: [
        { id: "exec_in", name: "Execute", type: "exec", isInput: true },
        { id: "image", name: "Image", type: "buffer", isInput: true },
        { id: "custom_size", name: "Custom Size", type: "bool", isInput: true },
        { id: "width", name: "W", type: "uint", isInput: true },
        { id: "height", name: "H", type: "uint", isInput: true },
      ],
      outputs: [{ id: "exec_out", name: "Execute", type: "exec", isInput: false }],
      data: { name: "Display" },
    });
  });

  it('records "any" for a data pin without a data type', () => {
    const definition: NodeTypeDefinition = {
      id: "x",
      name: "X",
      category: "Custom Functions",
      inputs: [{ id: "in", name: "In", type: "data" }],
      outputs: [],
    };
    expect(createNodeRecord(definition, "n", { x: 0, y: 0 }).inputs[0]!.type).toBe("any");
  });
});
