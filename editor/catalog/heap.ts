// Which task may read (get) or write (set) a variable, by the Direct3D 12 heap it lives in:
// the CPU writes upload and reads readback, the GPU reads upload, writes readback and owns default.

export type HeapOperation = "get" | "set";

interface HeapAccessRow {
  readonly taskType: string;
  readonly heap: string;
  readonly get: boolean;
  readonly set: boolean;
}

/** The complete rule; any combination not listed is refused. */
const HEAP_ACCESS_RULES: readonly HeapAccessRow[] = [
  { taskType: "cpu", heap: "upload", get: false, set: true },
  { taskType: "cpu", heap: "default", get: false, set: false },
  { taskType: "cpu", heap: "readback", get: true, set: false },
  { taskType: "gpu", heap: "upload", get: true, set: false },
  { taskType: "gpu", heap: "default", get: true, set: true },
  { taskType: "gpu", heap: "readback", get: false, set: true },
];

/** Whether a task of `taskType` may perform `operation` on a variable in `heap`. */
export function canAccessHeap(
  heap: string | null | undefined,
  taskType: string | null | undefined,
  operation: string,
): boolean {
  const row = HEAP_ACCESS_RULES.find((rule) => rule.taskType === taskType && rule.heap === heap);
  if (!row) return false;
  if (operation === "get") return row.get;
  if (operation === "set") return row.set;
  return false;
}
