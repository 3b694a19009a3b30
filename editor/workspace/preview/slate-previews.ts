// Keeps each slate's preview panel in step with the project store: shown while the slate shows
// a GPU task's node graph (or a subgraph inside it), refreshed after every change, hidden
// elsewhere. Changes that arrive together are run as one preview.

import { buildGenerationPlan } from "../../codegen/plan";
import { activeSavedSubgraphs, emitMappedTaskShader } from "../../codegen/shader";
import type { ProjectStore } from "../../model/store";
import type { SlateId } from "../../model/types";
import type { SlateController } from "../slates";
import { PreviewPanel } from "./preview-panel";
import { readsUnavailableInputs } from "./zero-inputs";

export interface SlateSource {
  readonly activeSlateId: SlateId | null;
  controller(slateId: SlateId): SlateController | undefined;
}

/** Changes after which what a slate's graphs draw may differ. */
export const GRAPH_EVENTS = [
  "task-graph-changed",
  "node-graph-changed",
  // Instances of a saved subgraph run its graph as it is now.
  "subgraphs-changed",
  "view-changed",
  "project-changed",
  "project-loaded",
] as const;

export class SlatePreviews {
  private readonly panels = new Map<SlateId, PreviewPanel>();
  private scheduled = false;

  constructor(
    private readonly store: ProjectStore,
    private readonly slates: SlateSource,
    private readonly storage: Storage,
  ) {}

  start(): void {
    for (const name of GRAPH_EVENTS) {
      // A task just opened shows its panel at once, so that framing its graph can keep clear of it.
      this.store.on(name, name === "view-changed" ? () => this.refresh() : this.schedule);
    }
  }

  /** The panel of a slate, made on first use. */
  panel(slateId: SlateId): PreviewPanel | undefined {
    const existing = this.panels.get(slateId);
    if (existing) return existing;
    const controller = this.slates.controller(slateId);
    if (!controller) return undefined;
    const made = new PreviewPanel(controller.nodeGraphContainer, slateId, this.storage);
    this.panels.set(slateId, made);
    return made;
  }

  private readonly schedule = (): void => {
    if (this.scheduled) return;
    this.scheduled = true;
    queueMicrotask(() => {
      this.scheduled = false;
      this.refresh();
    });
  };

  private refresh(): void {
    const slateId = this.slates.activeSlateId;
    if (slateId === null) return;
    const controller = this.slates.controller(slateId);
    const task = controller?.viewLevel === "task_graph" ? undefined : controller?.openTask();
    if (!task || task.type !== "gpu") {
      this.panels.get(slateId)?.hide();
      return;
    }
    const taskGraph = this.store.getTaskGraphForProject(slateId);
    const panel = this.panel(slateId);
    const plan = buildGenerationPlan(taskGraph);
    panel?.setOutputSize({ width: plan.bufferWidth, height: plan.bufferHeight });
    const saved = activeSavedSubgraphs();
    const shader = emitMappedTaskShader(task, "", saved);
    panel?.show(
      shader.content,
      readsUnavailableInputs(task, taskGraph.connections, saved),
      shader.frameInputs,
    );
  }
}
