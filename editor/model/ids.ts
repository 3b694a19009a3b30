// Identifiers. Generated ones read prefix-milliseconds-random ("task-1767268800000-k3j9x0a1b");
// the clock-only forms ("cpu_node_" + milliseconds and the like) take their number from a clock
// that never hands out the same millisecond twice, so two made in one millisecond still differ.

export type IdPrefix = "task" | "conn" | "var" | "subgraph" | "arg" | "buffer";

const ID_ALPHABET = "0123456789abcdefghijklmnopqrstuvwxyz";
const RANDOM_LENGTH = 9;

let lastMillis = 0;

/** The current time in milliseconds, or one past the last value handed out when the clock has not advanced. */
export function uniqueMillis(): number {
  lastMillis = Math.max(Date.now(), lastMillis + 1);
  return lastMillis;
}

function randomSuffix(): string {
  let text = "";
  for (let i = 0; i < RANDOM_LENGTH; i++) text += ID_ALPHABET[Math.floor(Math.random() * ID_ALPHABET.length)];
  return text;
}

/** A fresh identifier such as "var-1767268800000-0a1b2c3d4". */
export function generateId(prefix: IdPrefix): string {
  return `${prefix}-${Date.now()}-${randomSuffix()}`;
}

/** A clock-only id: `prefix` + "_" + a millisecond value never handed out before ("conn_1767268800000"). */
export function clockId(prefix: string): string {
  return `${prefix}_${uniqueMillis()}`;
}

/** The fixed id of a slate's entry task ("project_3_entry"). */
export function entryTaskId(slateId: string): string {
  return `project_${slateId}_entry`;
}
