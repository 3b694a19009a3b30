import type { PinRecord } from "../../model/types";

// Fresh records each time: nodes own their pin lists and edit them in place.
export const execInRecord = (): PinRecord => ({
  id: "exec_in",
  name: "Execute",
  type: "exec",
  isInput: true,
});
export const execOutRecord = (): PinRecord => ({
  id: "exec_out",
  name: "Execute",
  type: "exec",
  isInput: false,
});
