import { BREAK_STATE, MAKE_STATE } from "./cellState";
import { EXEC_IN, EXEC_OUT } from "./pins";
import type { NodeTypeList, PinDefinition } from "./types";

// Components of the three thread-index nodes.
const THREAD_AXES: readonly PinDefinition[] = [
  { id: "x", name: "X", type: "data", dataType: "uint" },
  { id: "y", name: "Y", type: "data", dataType: "uint" },
  { id: "z", name: "Z", type: "data", dataType: "uint" },
  { id: "xyz", name: "XYZ", type: "data", dataType: "uvec3" },
];

// Float components: typed in on the vector makers, read out of the vector breakers.
const X_FIELD: PinDefinition = { id: "x", name: "X", type: "data", dataType: "float", hasInput: true };
const Y_FIELD: PinDefinition = { id: "y", name: "Y", type: "data", dataType: "float", hasInput: true };
const Z_FIELD: PinDefinition = { id: "z", name: "Z", type: "data", dataType: "float", hasInput: true };
const W_FIELD: PinDefinition = { id: "w", name: "W", type: "data", dataType: "float", hasInput: true };
const X_OUT: PinDefinition = { id: "x", name: "X", type: "data", dataType: "float" };
const Y_OUT: PinDefinition = { id: "y", name: "Y", type: "data", dataType: "float" };
const Z_OUT: PinDefinition = { id: "z", name: "Z", type: "data", dataType: "float" };
const W_OUT: PinDefinition = { id: "w", name: "W", type: "data", dataType: "float" };

/** Node types offered only in GPU tasks. */
export const GPU_NODE_TYPES: NodeTypeList = [
  {
    id: "gpu_task_entry",
    name: "Entry",
    category: "Task",
    indicatorColor: "#22c55e",
    inputs: [],
    outputs: [EXEC_OUT],
  },
  {
    id: "gpu_task_result",
    name: "Result",
    category: "Task",
    indicatorColor: "#ef4444",
    inputs: [EXEC_IN],
    outputs: [],
  },
  {
    id: "transfer",
    name: "Transfer",
    category: "I/O",
    inputs: [
      EXEC_IN,
      { id: "what", name: "What", type: "data", dataType: "buffer" },
      { id: "at_in", name: "At", type: "data", dataType: "int", hasInput: true },
    ],
    outputs: [
      EXEC_OUT,
      { id: "where", name: "Where", type: "data", dataType: "buffer" },
      { id: "at_out", name: "At", type: "data", dataType: "int", hasInput: true },
    ],
  },
  {
    id: "break_cell",
    name: "Break Cell",
    category: "Spatial",
    inputs: [EXEC_IN, { id: "cell", name: "Cell", type: "data", dataType: "cell" }],
    outputs: [
      EXEC_OUT,
      { id: "x", name: "X", type: "data", dataType: "uint" },
      { id: "y", name: "Y", type: "data", dataType: "uint" },
      { id: "z", name: "Z", type: "data", dataType: "uint" },
      { id: "lod", name: "LOD", type: "data", dataType: "uint" },
      { id: "state", name: "State", type: "data", dataType: "uint" },
      { id: "structure", name: "Structure", type: "data", dataType: "uint" },
    ],
  },
  BREAK_STATE,
  MAKE_STATE,
  {
    id: "write_cell_state",
    name: "Write Cell State",
    category: "Spatial",
    inputs: [
      EXEC_IN,
      { id: "cell", name: "Cell", type: "data", dataType: "cell" },
      { id: "state", name: "State", type: "data", dataType: "uint" },
    ],
    outputs: [EXEC_OUT, { id: "cell", name: "Cell", type: "data", dataType: "cell" }],
  },
  {
    id: "replace_cell",
    name: "Replace Cell",
    category: "Spatial",
    inputs: [
      EXEC_IN,
      { id: "structure", name: "Structure", type: "data", dataType: "structure" },
      { id: "cell", name: "Cell", type: "data", dataType: "cell" },
      { id: "index", name: "Index", type: "data", dataType: "uint" },
    ],
    outputs: [EXEC_OUT, { id: "structure", name: "Structure", type: "data", dataType: "structure" }],
  },
  {
    id: "resize_buffer",
    name: "Resize Buffer",
    category: "Buffer",
    indicatorColor: "#06b6d4",
    inputs: [
      EXEC_IN,
      { id: "buffer_in", name: "Buffer", type: "data", dataType: "buffer" },
      { id: "width", name: "W", type: "data", dataType: "uint", hasInput: true },
      { id: "height", name: "H", type: "data", dataType: "uint", hasInput: true },
    ],
    outputs: [EXEC_OUT, { id: "buffer_out", name: "Buffer", type: "data", dataType: "buffer" }],
  },
  {
    id: "thread_id",
    name: "Thread ID",
    category: "Thread",
    indicatorColor: "#f59e0b",
    inputs: [],
    outputs: THREAD_AXES,
  },
  {
    id: "group_id",
    name: "Group ID",
    category: "Thread",
    indicatorColor: "#f59e0b",
    inputs: [],
    outputs: THREAD_AXES,
  },
  {
    id: "group_thread_id",
    name: "Group Thread ID",
    category: "Thread",
    indicatorColor: "#f59e0b",
    inputs: [],
    outputs: THREAD_AXES,
  },
  {
    id: "const_float",
    name: "Float",
    category: "Constants",
    indicatorColor: "#22c55e",
    inputs: [],
    outputs: [{ id: "value", name: "", type: "data", dataType: "float", hasInput: true }],
  },
  {
    id: "const_int",
    name: "Int",
    category: "Constants",
    indicatorColor: "#22c55e",
    inputs: [],
    outputs: [{ id: "value", name: "", type: "data", dataType: "int", hasInput: true }],
  },
  {
    id: "const_uint",
    name: "Uint",
    category: "Constants",
    indicatorColor: "#22c55e",
    inputs: [],
    outputs: [{ id: "value", name: "", type: "data", dataType: "uint", hasInput: true }],
  },
  {
    id: "make_float2",
    name: "Float2",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [X_FIELD, Y_FIELD],
    outputs: [{ id: "result", name: "", type: "data", dataType: "vec2" }],
  },
  {
    id: "make_float3",
    name: "Float3",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [X_FIELD, Y_FIELD, Z_FIELD],
    outputs: [{ id: "result", name: "", type: "data", dataType: "vec3" }],
  },
  {
    id: "make_float4",
    name: "Float4",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [X_FIELD, Y_FIELD, Z_FIELD, W_FIELD],
    outputs: [{ id: "result", name: "", type: "data", dataType: "vec4" }],
  },
  {
    id: "break_float2",
    name: "Break Float2",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [{ id: "vec", name: "Vec2", type: "data", dataType: "vec2" }],
    outputs: [X_OUT, Y_OUT],
  },
  {
    id: "break_float3",
    name: "Break Float3",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [{ id: "vec", name: "Vec3", type: "data", dataType: "vec3" }],
    outputs: [X_OUT, Y_OUT, Z_OUT],
  },
  {
    id: "break_float4",
    name: "Break Float4",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [{ id: "vec", name: "Vec4", type: "data", dataType: "vec4" }],
    outputs: [X_OUT, Y_OUT, Z_OUT, W_OUT],
  },
  {
    id: "make_color",
    name: "Make Color",
    category: "Color",
    indicatorColor: "#ec4899",
    inputs: [
      { id: "r", name: "R", type: "data", dataType: "float", hasInput: true },
      { id: "g", name: "G", type: "data", dataType: "float", hasInput: true },
      { id: "b", name: "B", type: "data", dataType: "float", hasInput: true },
      { id: "a", name: "A", type: "data", dataType: "float", hasInput: true },
    ],
    outputs: [{ id: "color", name: "Color", type: "data", dataType: "vec4" }],
  },
  {
    id: "write_pixel",
    name: "Write Pixel",
    category: "Pixel",
    indicatorColor: "#ef4444",
    inputs: [
      { id: "buffer", name: "Buffer", type: "data", dataType: "buffer" },
      { id: "x", name: "X", type: "data", dataType: "uint" },
      { id: "y", name: "Y", type: "data", dataType: "uint" },
      { id: "color", name: "Color", type: "data", dataType: "vec4" },
    ],
    outputs: [{ id: "buffer_out", name: "Buffer", type: "data", dataType: "buffer" }],
  },
  {
    id: "texture_write",
    name: "Texture Write",
    category: "Texture",
    indicatorColor: "#ef4444",
    inputs: [
      EXEC_IN,
      { id: "texture", name: "Texture", type: "data", dataType: "buffer" },
      { id: "coord", name: "Coord", type: "data", dataType: "uvec2" },
      { id: "value", name: "Value", type: "data", dataType: "vec4" },
    ],
    outputs: [EXEC_OUT],
  },
  {
    id: "texture_read",
    name: "Texture Read",
    category: "Texture",
    indicatorColor: "#3b82f6",
    inputs: [
      { id: "texture", name: "Texture", type: "data", dataType: "buffer" },
      { id: "coord", name: "Coord", type: "data", dataType: "uvec2" },
    ],
    outputs: [{ id: "value", name: "Value", type: "data", dataType: "vec4" }],
  },
  {
    id: "uint_to_float",
    name: "Uint to Float",
    category: "Convert",
    inputs: [{ id: "value", name: "Value", type: "data", dataType: "uint" }],
    outputs: [{ id: "result", name: "Result", type: "data", dataType: "float" }],
  },
  {
    id: "int_to_float",
    name: "Int to Float",
    category: "Convert",
    inputs: [{ id: "value", name: "Value", type: "data", dataType: "int" }],
    outputs: [{ id: "result", name: "Result", type: "data", dataType: "float" }],
  },
  {
    id: "float_to_uint",
    name: "Float to Uint",
    category: "Convert",
    inputs: [{ id: "value", name: "Value", type: "data", dataType: "float" }],
    outputs: [{ id: "result", name: "Result", type: "data", dataType: "uint" }],
  },
  {
    id: "make_uvec2",
    name: "UVec2",
    category: "Vector",
    indicatorColor: "#8b5cf6",
    inputs: [
      { id: "x", name: "X", type: "data", dataType: "uint", hasInput: true },
      { id: "y", name: "Y", type: "data", dataType: "uint", hasInput: true },
    ],
    outputs: [{ id: "result", name: "", type: "data", dataType: "uvec2" }],
  },
];
