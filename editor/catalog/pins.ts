import type { PinDefinition } from "./types";

export const EXEC_IN: PinDefinition = { id: "exec_in", name: "Execute", type: "exec" };
export const EXEC_OUT: PinDefinition = { id: "exec_out", name: "Execute", type: "exec" };
