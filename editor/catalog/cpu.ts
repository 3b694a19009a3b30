import { BREAK_STATE, MAKE_STATE } from "./cellState";
import { EXEC_IN, EXEC_OUT } from "./pins";
import type { NodeTypeList } from "./types";

/** Node types offered only in CPU tasks. */
export const CPU_NODE_TYPES: NodeTypeList = [
  {
    id: "cpu_task_entry",
    name: "Entry",
    category: "Task",
    indicatorColor: "#22c55e",
    inputs: [],
    outputs: [EXEC_OUT],
  },
  {
    id: "cpu_task_result",
    name: "Result",
    category: "Task",
    indicatorColor: "#ef4444",
    inputs: [EXEC_IN],
    outputs: [],
  },
  {
    id: "display",
    name: "Display",
    category: "Output",
    indicatorColor: "#06b6d4",
    inputs: [
      EXEC_IN,
      { id: "image", name: "Image", type: "data", dataType: "buffer" },
      { id: "custom_size", name: "Custom Size", type: "switch", dataType: "bool" },
      { id: "width", name: "W", type: "data", dataType: "uint", hasInput: true, showWhen: "custom_size" },
      { id: "height", name: "H", type: "data", dataType: "uint", hasInput: true, showWhen: "custom_size" },
    ],
    outputs: [EXEC_OUT],
  },
  {
    id: "dispatch",
    name: "Dispatch",
    category: "GPU",
    indicatorColor: "#f59e0b",
    inputs: [
      EXEC_IN,
      { id: "shader", name: "Shader", type: "data", dataType: "shader" },
      { id: "threads_x", name: "X", type: "data", dataType: "uint", hasInput: true },
      { id: "threads_y", name: "Y", type: "data", dataType: "uint", hasInput: true },
      { id: "threads_z", name: "Z", type: "data", dataType: "uint", hasInput: true },
    ],
    outputs: [EXEC_OUT],
  },
  {
    id: "transfer",
    name: "Transfer",
    category: "I/O",
    inputs: [
      EXEC_IN,
      { id: "buffer_in", name: "Buffer", type: "data", dataType: "buffer" },
      { id: "cell_in", name: "Cell", type: "data", dataType: "int" },
    ],
    outputs: [
      EXEC_OUT,
      { id: "ssd", name: "SSD", type: "data", dataType: "buffer" },
      { id: "ram", name: "RAM", type: "data", dataType: "buffer" },
      { id: "vram", name: "VRAM", type: "data", dataType: "buffer" },
    ],
  },
  {
    id: "use",
    name: "Use",
    category: "I/O",
    inputs: [EXEC_IN, { id: "file", name: "File", type: "data", dataType: "file" }],
    outputs: [EXEC_OUT, { id: "buffer", name: "Buffer", type: "data", dataType: "buffer" }],
  },
  {
    id: "structure",
    name: "Structure",
    category: "Spatial",
    inputs: [EXEC_IN, { id: "buffer_in", name: "Buffer", type: "data", dataType: "buffer" }],
    outputs: [
      EXEC_OUT,
      { id: "structured_buffer", name: "Structured Buffer", type: "data", dataType: "buffer" },
      { id: "structure", name: "Structure", type: "data", dataType: "buffer" },
      { id: "structure_key", name: "Structure Key", type: "data", dataType: "buffer" },
    ],
  },
  {
    id: "remap",
    name: "Remap",
    category: "Spatial",
    inputs: [
      EXEC_IN,
      { id: "buffer_in", name: "Buffer", type: "data", dataType: "buffer" },
      { id: "keymap", name: "Keymap", type: "data", dataType: "buffer" },
    ],
    outputs: [EXEC_OUT, { id: "buffer_out", name: "Buffer", type: "data", dataType: "buffer" }],
  },
  {
    id: "query",
    name: "Query",
    category: "Spatial",
    inputs: [
      EXEC_IN,
      { id: "structure", name: "Structure", type: "data", dataType: "buffer" },
      { id: "researcher", name: "Researcher", type: "data", dataType: "buffer" },
    ],
    outputs: [
      { id: "exec_querying", name: "Querying", type: "exec" },
      { id: "exec_queried", name: "Queried", type: "exec" },
      { id: "cell", name: "Cell", type: "data", dataType: "buffer" },
    ],
  },
  {
    id: "break_cell",
    name: "Break Cell",
    category: "Spatial",
    inputs: [EXEC_IN, { id: "cell", name: "Cell", type: "data", dataType: "buffer" }],
    outputs: [
      EXEC_OUT,
      { id: "first", name: "First", type: "data", dataType: "uint" },
      { id: "count", name: "Count", type: "data", dataType: "uint" },
      { id: "state", name: "State", type: "data", dataType: "uint" },
      { id: "frame_last_used", name: "Frame Last Used", type: "data", dataType: "uint" },
      { id: "frame_requested", name: "Frame Requested", type: "data", dataType: "uint" },
      { id: "access_count", name: "Access Count", type: "data", dataType: "uint" },
    ],
  },
  BREAK_STATE,
  MAKE_STATE,
];
