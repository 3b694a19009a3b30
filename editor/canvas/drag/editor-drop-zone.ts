// The drop zone of a node-graph editor: variables become get or set nodes centred on the drop
// point, saved subgraphs become subgraph nodes with their corner on it.

import type { PinDefinition } from "../../catalog/types";
import type { Variable } from "../../model/types";
import { screenToWorld, type ScreenPoint, type ViewTransform } from "../coords";
import { nodeSize } from "../layout";
import type { GraphEditorOptions, SubgraphVariablePayload, VariableDropMode } from "../options";
import type { DragItem, DropZone } from "./drag-manager";

export interface SavedSubgraphPayload {
  readonly id: string;
  readonly name: string;
  readonly subgraphType: string;
}

export interface DropZoneHost {
  readonly canvas: HTMLCanvasElement;
  readonly options: GraphEditorOptions;
  readonly view: ViewTransform;
  render(): void;
}

/** Whether the options take any drop at all; task-graph editors take none. */
export function takesDrops(options: GraphEditorOptions): boolean {
  return Boolean(options.onVariableDrop || options.onSubgraphVariableDrop || options.onSavedSubgraphDrop);
}

export function createEditorDropZone(host: DropZoneHost): DropZone {
  return {
    element: host.canvas,
    getZoom: () => host.view.zoom,
    canDrop(item) {
      const options = host.options;
      switch (item.type) {
        case "variable":
          if (!options.onVariableDrop) return false;
          return options.canDropVariable
            ? anyAllowed(options.canDropVariable(item.payload as Variable))
            : true;
        case "subgraph_variable":
          return Boolean(options.onSubgraphVariableDrop);
        case "saved_subgraph":
          return Boolean(options.onSavedSubgraphDrop);
        default:
          return false;
      }
    },
    onDrop(item, at) {
      dropOnEditor(host, item, at);
    },
  };
}

function anyAllowed(access: { canGet: boolean; canSet: boolean }): boolean {
  return access.canGet || access.canSet;
}

function dropOnEditor(host: DropZoneHost, item: DragItem, at: ScreenPoint): void {
  const options = host.options;
  const point = screenToWorld(host.view, at);
  if (item.type === "saved_subgraph" && options.onSavedSubgraphDrop) {
    const subgraph = item.payload as SavedSubgraphPayload;
    options.onSavedSubgraphDrop(subgraph.id, subgraph.subgraphType, point.x, point.y);
    host.render();
    return;
  }
  if (item.type !== "variable" && item.type !== "subgraph_variable") return;

  const variable = item.payload as SubgraphVariablePayload;
  const access =
    item.type === "variable" && options.canDropVariable
      ? options.canDropVariable(item.payload as Variable)
      : { canGet: true, canSet: true };
  if (!anyAllowed(access)) return;
  const mode: VariableDropMode = access.canGet ? "get" : "set";

  // Centre the node that will be made on the drop point.
  const output: PinDefinition = { id: "value_out", name: variable.name, type: "data" };
  const inputs: PinDefinition[] = mode === "set" ? [{ id: "exec_in", name: "Execute", type: "exec" }] : [];
  const size = nodeSize(inputs, [output], options.nodeConfig);
  const x = point.x - size.width / 2;
  const y = point.y - size.height / 2;

  if (item.type === "variable") options.onVariableDrop?.(item.payload as Variable, x, y, mode);
  else options.onSubgraphVariableDrop?.(variable, x, y, mode);
  host.render();
}
