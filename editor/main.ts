// The editor page: one project store, four slates drawn by graph editors, and the workspace
// around them. The page's own context menu never shows; canvases open their search menu instead.

import { dragManager } from "./canvas/drag/drag-manager";
import { createNodePreview } from "./canvas/drag/node-preview";
import { GraphEditor } from "./canvas/graph-editor";
import { projectStore } from "./model/store";
import { startWorkspace } from "./workspace/shell/startup";
import { SlateManager } from "./workspace/slates";

document.addEventListener("contextmenu", (event) => event.preventDefault());

function start(): void {
  startWorkspace({
    store: projectStore,
    slates: new SlateManager(projectStore, (container, options) => new GraphEditor(container, options)),
    drag: {
      startDrag: (event, item, preview) => dragManager.startDrag(event, item, preview),
      nodePreview: createNodePreview,
    },
    storage: localStorage,
  });
}

if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
else start();
