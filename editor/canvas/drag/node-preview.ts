// The small node image that follows the pointer while a variable or subgraph is dragged: a node
// with one data output, drawn exactly like a node on the canvas at zoom 1.

import type { NodeTypeDefinition } from "../../catalog/types";
import { NODE_GRAPH_CONFIG } from "../config";
import { drawNode } from "../draw-node";
import { layoutNode } from "../layout";
import { isImageReady } from "../node-image";
import { ConnectedPins, toRenderableNode } from "../renderable";
import { createLabelMeasure } from "../text-measure";

export function createNodePreview(
  title: string,
  outputName: string,
  image: HTMLImageElement | null,
): HTMLCanvasElement {
  const type: NodeTypeDefinition = {
    id: "preview",
    name: title,
    category: "",
    inputs: [],
    outputs: [{ id: "value_out", name: outputName, type: "data" }],
  };
  const node = toRenderableNode({ id: "preview", type: type.id, x: 0, y: 0 }, type, new ConnectedPins([]));
  const layout = layoutNode(node, NODE_GRAPH_CONFIG);
  const canvas = document.createElement("canvas");
  canvas.width = layout.rect.width;
  canvas.height = layout.rect.height;
  const ctx = canvas.getContext("2d");
  if (ctx) {
    drawNode(ctx, node, layout, {
      config: NODE_GRAPH_CONFIG,
      zoom: 1,
      image: image && isImageReady(image) ? image : null,
      measure: createLabelMeasure(),
      selected: false,
      hover: null,
    });
  }
  return canvas;
}
