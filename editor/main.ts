// The editor page: one project store, four slates drawn by graph editors, and the workspace
// around them. The page's own context menu never shows; canvases open their search menu instead.

import "./start-mark";
import { dragManager } from "./canvas/drag/drag-manager";
import { createNodePreview } from "./canvas/drag/node-preview";
import { GraphEditor } from "./canvas/graph-editor";
import { projectStore } from "./model/store";
import { SlatePreviews } from "./workspace/preview/slate-previews";
import { TaskThumbnails } from "./workspace/preview/task-thumbnails";
import { startWorkspace } from "./workspace/shell/startup";
import { SlateManager } from "./workspace/slates";
import { FirstRunHint } from "./workspace/welcome/first-run-hint";

document.addEventListener("contextmenu", (event) => event.preventDefault());

function start(): void {
  performance.mark("page-start");
  const slates: SlateManager = new SlateManager(
    projectStore,
    (container, options) => new GraphEditor(container, options),
    (slateId, taskId) => thumbnails.image(slateId, taskId),
  );
  const thumbnails: TaskThumbnails = new TaskThumbnails(projectStore, slates);
  startWorkspace({
    store: projectStore,
    slates,
    drag: {
      startDrag: (event, item, preview) => dragManager.startDrag(event, item, preview),
      nodePreview: createNodePreview,
    },
    storage: localStorage,
  });
  new SlatePreviews(projectStore, slates, localStorage).start();
  thumbnails.start();
  new FirstRunHint(projectStore, localStorage).start();
}

if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start, { once: true });
else start();
