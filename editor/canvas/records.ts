// What the owner hands the editor, and the renderable form the editor draws and hit-tests.

import type { PinDefinition } from "../catalog/types";

/** One node as the owner presents it, in drawing order. */
export interface NodeRecord {
  readonly id: string;
  /** A node type id. */
  readonly type: string;
  /** World position of the top-left corner. */
  readonly x: number;
  readonly y: number;
  /** Replaces the type's name when non-empty. */
  readonly name?: string;
  readonly switchValues?: Readonly<Record<string, boolean>>;
  readonly pinValues?: Readonly<Record<string, string>>;
}

/** A wire from an output pin to an input pin. */
export interface ConnectionRecord {
  readonly id: string;
  readonly fromNodeId: string;
  readonly fromPinId: string;
  readonly toNodeId: string;
  readonly toPinId: string;
}

/** Pin lists that replace the type's for one node; a missing side keeps the type's list. */
export interface DynamicPins {
  readonly inputs?: readonly PinDefinition[];
  readonly outputs?: readonly PinDefinition[];
}

export interface RenderablePin extends PinDefinition {
  readonly switchValue: boolean;
  readonly isConnected: boolean;
  readonly inputValue: string;
  /** The definition's flag, and no wire attached. */
  readonly hasInput: boolean;
}

export interface RenderableNode {
  readonly id: string;
  readonly x: number;
  readonly y: number;
  readonly name: string;
  readonly indicatorColor?: string;
  readonly switchValues?: Readonly<Record<string, boolean>>;
  readonly inputs: readonly RenderablePin[];
  readonly outputs: readonly RenderablePin[];
  readonly canAddOutputPin: boolean;
  readonly canAddInputPin: boolean;
}

/** Reads a key of a record that came from user data without reaching into its prototype. */
export function ownEntry<T>(record: Readonly<Record<string, T>> | undefined, key: string): T | undefined {
  return record !== undefined && Object.hasOwn(record, key) ? record[key] : undefined;
}
