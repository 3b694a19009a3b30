// Static definitions of task types and node types. Type ids and pin ids are stored in saved
// projects, so they never change once published.

/** Execution pin, data pin, or an on/off toggle drawn on the node instead of a pin circle. */
export type PinKind = "exec" | "data" | "switch";

export interface PinDefinition {
  /** Unique within its side of the type; the same id may stand on both sides. */
  readonly id: string;
  /** Label beside the pin; empty means no label. */
  readonly name: string;
  readonly type: PinKind;
  /** Data type of a data or switch pin ("bool" for every switch); absent on execution pins. */
  readonly dataType?: string;
  /** The pin has an inline value field, shown while no wire is attached. */
  readonly hasInput?: boolean;
  /** Id of the switch pin on the same node that must be on for this pin to exist. */
  readonly showWhen?: string;
  /** Switch pins only: drawn dimmed and not flipped by clicking. */
  readonly readonly?: boolean;
  /** Colours the pin circle; carried only by pins the workspace derives for tasks. */
  readonly storage?: string;
}

/** One task type or node type. */
export interface NodeTypeDefinition {
  readonly id: string;
  readonly name: string;
  /** Search-menu group heading; also matched by the search text. */
  readonly category: string;
  /** "#rrggbb" of the header indicator. */
  readonly indicatorColor?: string;
  /** Never offered in the search menu. */
  readonly hidden?: boolean;
  /** One line on what the node computes, shown beside its name in the search menu. */
  readonly description?: string;
  readonly inputs: readonly PinDefinition[];
  readonly outputs: readonly PinDefinition[];
}

/** An ordered, immutable list of definitions: one editor's vocabulary. */
export type NodeTypeList = readonly NodeTypeDefinition[];

/** A search-menu section: one category heading and its matching types, in list order. */
export interface SearchGroup {
  readonly category: string;
  readonly types: readonly NodeTypeDefinition[];
}
