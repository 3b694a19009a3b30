// Small pictures of each GPU task's output on the task graph, run by the same host preview as the
// panel, at the program's output size and then scaled down, so a picture shows what the program
// shows. A task's picture is asked for a moment after its shader text or the output size
// changes, and only while its slate shows the task graph, so pictures never hold up the panel of
// the task being edited. One request runs at a time; a task changed again while waiting keeps
// only its latest shader.

import { fitInside } from "../../canvas/fit";
import { buildGenerationPlan } from "../../codegen/plan";
import { emitTaskShader } from "../../codegen/shader";
import type { ProjectStore } from "../../model/store";
import type { SlateId } from "../../model/types";
import { previewShader, previewSize, type PreviewJob, type PreviewPixels } from "./preview-request";
import { GRAPH_EVENTS, type SlateSource } from "./slate-previews";

/** Longest side of a picture in image pixels. */
const SIDE = 64;
/** Quiet time after the last change before pictures are asked for, in milliseconds. */
const SETTLE_MS = 200;
/** Requests of pictures share one key in the host, apart from every slate's panel. */
const HOST_KEY = "task-thumbnails";
/** A device that cannot preview at all gets no mark on every task; its panel says why. */
const UNAVAILABLE = "preview unavailable";

interface Waiting {
  readonly slateId: SlateId;
  readonly job: PreviewJob;
}

interface Thumbnail {
  /** What the picture shows: the shader at an output size. */
  readonly drawn: string;
  readonly image: CanvasImageSource | null;
}

export class TaskThumbnails {
  /** By slate and task: the same saved project may be open in two slates with the same task ids. */
  private readonly thumbnails = new Map<string, Thumbnail>();
  private readonly waiting = new Map<string, Waiting>();
  private running = false;
  private timer: ReturnType<typeof setTimeout> | undefined;
  private failedMark: HTMLCanvasElement | null = null;

  constructor(
    private readonly store: ProjectStore,
    private readonly slates: SlateSource,
    private readonly run: (job: PreviewJob, key: string) => Promise<PreviewPixels> = previewShader,
  ) {}

  start(): void {
    for (const name of GRAPH_EVENTS) this.store.on(name, this.schedule);
  }

  /** The picture of a task, or null while there is none. */
  image(slateId: SlateId, taskId: string): CanvasImageSource | null {
    return this.thumbnails.get(key(slateId, taskId))?.image ?? null;
  }

  private readonly schedule = (): void => {
    clearTimeout(this.timer);
    this.timer = setTimeout(() => this.refresh(), SETTLE_MS);
  };

  /** Queues the active slate's GPU tasks whose shader changed since their picture. */
  private refresh(): void {
    const slateId = this.slates.activeSlateId;
    if (slateId === null || this.slates.controller(slateId)?.viewLevel !== "task_graph") return;
    const taskGraph = this.store.getTaskGraphForProject(slateId);
    const tasks = taskGraph.tasks;
    const plan = buildGenerationPlan(taskGraph);
    const size = previewSize({ width: plan.bufferWidth, height: plan.bufferHeight });
    const present = new Set(tasks.map((task) => key(slateId, task.id)));
    for (const stored of this.thumbnails.keys()) {
      if (stored.startsWith(`${slateId}:`) && !present.has(stored)) this.thumbnails.delete(stored);
    }
    for (const task of tasks) {
      if (task.type !== "gpu" || task.isProjectEntry) continue;
      const job = { hlsl: emitTaskShader(task), ...size };
      const taskKey = key(slateId, task.id);
      if (this.thumbnails.get(taskKey)?.drawn === drawnBy(job)) this.waiting.delete(taskKey);
      else this.waiting.set(taskKey, { slateId, job });
    }
    void this.drain();
  }

  private async drain(): Promise<void> {
    if (this.running) return;
    this.running = true;
    for (let next = this.waiting.entries().next(); !next.done; next = this.waiting.entries().next()) {
      const [taskKey, { slateId, job }] = next.value;
      this.waiting.delete(taskKey);
      let image: CanvasImageSource | null;
      try {
        image = toImage(await this.run(job, HOST_KEY));
      } catch (failure) {
        const message = failure instanceof Error ? failure.message : String(failure);
        image = message.startsWith(UNAVAILABLE) ? null : this.mark();
      }
      this.thumbnails.set(taskKey, { drawn: drawnBy(job), image });
      this.redraw(slateId);
    }
    this.running = false;
  }

  private redraw(slateId: SlateId): void {
    const controller = this.slates.controller(slateId);
    if (this.slates.activeSlateId === slateId && controller?.viewLevel === "task_graph") {
      controller.taskGraphEditor.render();
    }
  }

  /** For a shader that failed: a dim square crossed once, made on first use. */
  private mark(): HTMLCanvasElement {
    if (this.failedMark) return this.failedMark;
    const canvas = document.createElement("canvas");
    canvas.width = canvas.height = SIDE;
    const ctx = canvas.getContext("2d");
    if (ctx) {
      ctx.fillStyle = "rgba(0, 0, 0, 0.35)";
      ctx.fillRect(0, 0, SIDE, SIDE);
      ctx.strokeStyle = "rgba(255, 255, 255, 0.3)";
      ctx.lineWidth = 3;
      ctx.beginPath();
      ctx.moveTo(SIDE * 0.3, SIDE * 0.7);
      ctx.lineTo(SIDE * 0.7, SIDE * 0.3);
      ctx.stroke();
    }
    return (this.failedMark = canvas);
  }
}

function key(slateId: SlateId, taskId: string): string {
  return `${slateId}:${taskId}`;
}

function drawnBy(job: PreviewJob): string {
  return `${job.width}x${job.height}\n${job.hlsl}`;
}

/** The output scaled to fit a picture of at most SIDE pixels a side, which is all that is kept. */
function toImage({ width, height, rgba }: PreviewPixels): HTMLCanvasElement {
  const full = document.createElement("canvas");
  full.width = width;
  full.height = height;
  full.getContext("2d")?.putImageData(new ImageData(rgba, width, height), 0, 0);
  const fitted = fitInside({ width: SIDE, height: SIDE }, { width, height });
  const canvas = document.createElement("canvas");
  canvas.width = Math.max(1, Math.round(fitted.width));
  canvas.height = Math.max(1, Math.round(fitted.height));
  canvas.getContext("2d")?.drawImage(full, 0, 0, canvas.width, canvas.height);
  return canvas;
}
