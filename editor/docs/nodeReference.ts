// The user guide's node table, made from the catalog: every node type of the CPU and GPU
// vocabularies with its meaning. A type without a meaning here or in the catalog stops the
// table, so a new type cannot be left out of the guide.

import { CPU_NODE_CATALOG, GPU_NODE_CATALOG } from "../catalog";
import { NODE_MEANINGS } from "../codegen/nodeMeanings";
import type { NodeTypeDefinition } from "../catalog/types";

/** Meanings of the types whose catalog entry carries no description. */
const MEANINGS: Readonly<Record<string, string>> = {
  read: "Reads a buffer (all of it, or where a mask says when Full is off).",
  write: "Writes data into a buffer (all of it, or where a mask says).",
  variable_get: "The value of a slate variable (dragged in from the panel).",
  variable_set: "Stores a value in a slate variable when run; passes the value on.",
  variable_set_buffer: "Makes a buffer variable of W × H holding Data.",
  subgraph_variable_get: "The value of a variable local to the subgraph it stands in.",
  subgraph_variable_set: "Stores a value in a variable local to its subgraph when run.",
  branch: "Runs True when Condition holds, else False.",
  for_loop: "Runs Loop Body for each Index from Start up to End (End left out), then Completed.",
  while_loop: "Runs Loop Body while Condition holds (tested before each turn), then Completed.",
  sequence: "Runs Then 0, Then 1 and Then 2 one after another.",
  and: "True when A and B both are.",
  or: "True when A or B is.",
  not: "True when A is false.",
  xor: "True when exactly one of A and B is.",
  equal: "True when A equals B.",
  not_equal: "True when A differs from B.",
  less_than: "True when A is below B.",
  greater_than: "True when A is above B.",
  less_equal: "True when A is at most B.",
  greater_equal: "True when A is at least B.",
  add: "A + B, per component for vectors.",
  subtract: "A − B, per component for vectors.",
  multiply: "A × B, per component for vectors.",
  divide: "A ÷ B, per component; whole numbers divided by 0 are divided by 1 instead.",
  modulo: "Remainder of the whole numbers A ÷ B; 0 when B is 0 or −1.",
  negate: "−A.",
  abs: "A without its sign.",
  min: "The smaller of A and B.",
  max: "The larger of A and B.",
  clamp: "Value held between Min and Max.",
  subgraph:
    "Runs a graph of its own: its Entry's outputs are the node's inputs, its Result's inputs the node's outputs.",
  subgraph_entry: "Where a subgraph starts; its outputs are the subgraph's arguments.",
  subgraph_result: "Where a subgraph ends; its inputs are the subgraph's results.",
  build_triangle: "A triangle of three corner points.",
  build_aabb: "The axis-aligned box around a triangle.",
  build_bvh: "A bounding volume hierarchy over a buffer of boxes.",
  gpu_task_entry: "Where the GPU task's shader starts, once per pixel.",
  gpu_task_result: "Where the GPU task ends; extra inputs pass data on to later tasks.",
  transfer: "Moves a buffer from one place to another.",
  break_cell: "A cell's coordinates, level of detail, state and structure.",
  break_state: "A cell state's flags: where it lives, where it is arriving, what is asked, its priority.",
  make_state: "A cell state from its flags.",
  write_cell_state: "Writes a new state into a cell.",
  replace_cell: "Puts a cell at an index of a structure.",
  resize_buffer: "Gives a buffer a new size W × H.",
  thread_id: "This thread's place in the whole dispatch: the pixel it draws.",
  group_id: "The place of this thread's group of 8 × 8 threads.",
  group_thread_id: "This thread's place inside its group.",
  const_float: "A float typed in its box.",
  const_int: "A whole number typed in its box.",
  const_uint: "A whole number of at least 0 typed in its box.",
  make_float2: "A float2 of X and Y.",
  make_float3: "A float3 of X, Y and Z.",
  make_float4: "A float4 of X, Y, Z and W.",
  break_float2: "The X and Y of a float2.",
  break_float3: "The X, Y and Z of a float3.",
  break_float4: "The X, Y, Z and W of a float4.",
  make_color: "A colour (float4) of red, green, blue and alpha, each 0 to 1.",
  write_pixel: "Writes Color at pixel (X, Y) of the output picture.",
  texture_write: "Writes Value at Coord of the output texture when run.",
  texture_read: "The value at Coord of the output texture.",
  uint_to_float: "A whole number as a float.",
  int_to_float: "A whole number as a float.",
  float_to_uint: "A float as a whole number of at least 0, its fraction dropped.",
  make_uvec2: "A uint2 of X and Y.",
  cpu_task_entry: "Where the CPU task starts.",
  cpu_task_result: "Where the CPU task ends; extra inputs pass data on to later tasks.",
  display: "Shows an image in the program's window, at its own size or one typed in.",
  dispatch: "Runs a shader over threads X × Y × Z.",
  use: "Loads a file into a buffer.",
  structure: "Builds a spatial structure over a buffer.",
  remap: "Reorders a buffer through a key map.",
  query: "Asks a structure for cells: runs Querying for each, then Queried.",
};

/** Statement and flow types the shader generator writes besides the plain meanings. */
const SHADER_STATEMENT_TYPES = new Set([
  "branch",
  "for_loop",
  "while_loop",
  "sequence",
  "variable_get",
  "variable_set",
  "subgraph_variable_get",
  "subgraph_variable_set",
  "subgraph",
  "subgraph_entry",
  "subgraph_result",
]);

export function meaningOf(definition: NodeTypeDefinition): string {
  const meaning = definition.description ?? MEANINGS[definition.id];
  if (!meaning) throw new Error(`the user guide has no meaning for the node type ${definition.id}`);
  return meaning;
}

const cell = (text: string) => text.replaceAll("|", "\\|");

/** The Markdown table: one row per node type, GPU vocabulary first, then the CPU-only types. */
export function nodeReferenceTable(): string {
  const gpu = new Set(GPU_NODE_CATALOG.map((definition) => definition.id));
  const cpu = new Set(CPU_NODE_CATALOG.map((definition) => definition.id));
  const seen = new Set<string>();
  const rows = [...GPU_NODE_CATALOG, ...CPU_NODE_CATALOG]
    .filter((definition) => !seen.has(definition.id) && seen.add(definition.id))
    .map((definition) => {
      const tasks =
        gpu.has(definition.id) && cpu.has(definition.id) ? "both" : gpu.has(definition.id) ? "GPU" : "CPU";
      const generated = NODE_MEANINGS.has(definition.id) || SHADER_STATEMENT_TYPES.has(definition.id);
      return `| ${cell(definition.name)} | ${cell(definition.category)} | ${tasks} | ${generated ? "yes" : "not yet"} | ${cell(meaningOf(definition))} |`;
    });
  return [
    "| Node | Category | Tasks | In shaders | Meaning |",
    "| --- | --- | --- | --- | --- |",
    ...rows,
  ].join("\n");
}

export const TABLE_START = "<!-- node table: made by scripts/make-guide.sh from the catalog -->";
export const TABLE_END = "<!-- end of node table -->";

/** The guide with its node table replaced by a fresh one. */
export function withNodeTable(guide: string): string {
  const start = guide.indexOf(TABLE_START);
  const end = guide.indexOf(TABLE_END);
  if (start < 0 || end < start) throw new Error("the user guide has no node table markers");
  return `${guide.slice(0, start + TABLE_START.length)}\n${nodeReferenceTable()}\n${guide.slice(end)}`;
}
