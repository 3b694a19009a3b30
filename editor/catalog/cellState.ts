// The state word of a spatial cell: where its data resides, is arriving or is asked for, and its
// priority. Both vocabularies break and make it the same way.

import { EXEC_IN, EXEC_OUT } from "./pins";
import type { NodeTypeDefinition, PinDefinition } from "./types";

const STATE: PinDefinition = { id: "state", name: "State", type: "data", dataType: "uint" };

export const BREAK_STATE: NodeTypeDefinition = {
  id: "break_state",
  name: "Break State",
  category: "Spatial",
  inputs: [EXEC_IN, STATE],
  outputs: [
    EXEC_OUT,
    { id: "ssd_resident", name: "SSD Resident", type: "data", dataType: "bool" },
    { id: "ram_resident", name: "RAM Resident", type: "data", dataType: "bool" },
    { id: "vram_resident", name: "VRAM Resident", type: "data", dataType: "bool" },
    { id: "ssd_arriving", name: "SSD Arriving", type: "data", dataType: "bool" },
    { id: "ram_arriving", name: "RAM Arriving", type: "data", dataType: "bool" },
    { id: "vram_arriving", name: "VRAM Arriving", type: "data", dataType: "bool" },
    { id: "ssd_asked", name: "SSD Asked", type: "data", dataType: "bool" },
    { id: "ram_asked", name: "RAM Asked", type: "data", dataType: "bool" },
    { id: "vram_asked", name: "VRAM Asked", type: "data", dataType: "bool" },
    { id: "urgent_priority", name: "Urgent Priority", type: "data", dataType: "bool" },
    { id: "high_priority", name: "High Priority", type: "data", dataType: "bool" },
    { id: "medium_priority", name: "Medium Priority", type: "data", dataType: "bool" },
    { id: "low_priority", name: "Low Priority", type: "data", dataType: "bool" },
  ],
};

// Residency and arrival are observed, never set by hand: those switches are read-only.
export const MAKE_STATE: NodeTypeDefinition = {
  id: "make_state",
  name: "Make State",
  category: "Spatial",
  inputs: [
    EXEC_IN,
    { id: "ssd_resident", name: "SSD Resident", type: "switch", dataType: "bool", readonly: true },
    { id: "ram_resident", name: "RAM Resident", type: "switch", dataType: "bool", readonly: true },
    { id: "vram_resident", name: "VRAM Resident", type: "switch", dataType: "bool", readonly: true },
    { id: "ssd_arriving", name: "SSD Arriving", type: "switch", dataType: "bool", readonly: true },
    { id: "ram_arriving", name: "RAM Arriving", type: "switch", dataType: "bool", readonly: true },
    { id: "vram_arriving", name: "VRAM Arriving", type: "switch", dataType: "bool", readonly: true },
    { id: "ssd_asked", name: "SSD Asked", type: "switch", dataType: "bool" },
    { id: "ram_asked", name: "RAM Asked", type: "switch", dataType: "bool" },
    { id: "vram_asked", name: "VRAM Asked", type: "switch", dataType: "bool" },
    { id: "urgent_priority", name: "Urgent Priority", type: "switch", dataType: "bool" },
    { id: "high_priority", name: "High Priority", type: "switch", dataType: "bool" },
    { id: "medium_priority", name: "Medium Priority", type: "switch", dataType: "bool" },
    { id: "low_priority", name: "Low Priority", type: "switch", dataType: "bool" },
  ],
  outputs: [EXEC_OUT, STATE],
};
