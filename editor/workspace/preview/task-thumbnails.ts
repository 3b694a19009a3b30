// Small pictures of each GPU task's output on the task graph, run by the same host preview as the
// panel. A task's picture is asked for a moment after its shader text changes, and only while its
// slate shows the task graph, so pictures never hold up the panel of the task being edited. One
// request runs at a time; a task changed again while waiting keeps only its latest shader.

import { emitTaskShader } from "../../codegen/shader";
import type { ProjectStore } from "../../model/store";
import type { SlateId } from "../../model/types";
import { previewShader, type PreviewJob, type PreviewPixels } from "./preview-request";
import { GRAPH_EVENTS, type SlateSource } from "./slate-previews";

/** Side of a picture in image pixels. */
const SIDE = 64;
/** Quiet time after the last change before pictures are asked for, in milliseconds. */
const SETTLE_MS = 200;
/** Requests of pictures share one key in the host, apart from every slate's panel. */
const HOST_KEY = "task-thumbnails";
/** A device that cannot preview at all gets no mark on every task; its panel says why. */
const UNAVAILABLE = "preview unavailable";

interface Thumbnail {
  readonly hlsl: string;
  readonly image: CanvasImageSource | null;
}

interface Waiting {
  readonly slateId: SlateId;
  readonly hlsl: string;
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
    const tasks = this.store.getTaskGraphForProject(slateId).tasks;
    const present = new Set(tasks.map((task) => key(slateId, task.id)));
    for (const stored of this.thumbnails.keys()) {
      if (stored.startsWith(`${slateId}:`) && !present.has(stored)) this.thumbnails.delete(stored);
    }
    for (const task of tasks) {
      if (task.type !== "gpu" || task.isProjectEntry) continue;
      const hlsl = emitTaskShader(task);
      const taskKey = key(slateId, task.id);
      if (this.thumbnails.get(taskKey)?.hlsl === hlsl) this.waiting.delete(taskKey);
      else this.waiting.set(taskKey, { slateId, hlsl });
    }
    void this.drain();
  }

  private async drain(): Promise<void> {
    if (this.running) return;
    this.running = true;
    for (let next = this.waiting.entries().next(); !next.done; next = this.waiting.entries().next()) {
      const [taskKey, { slateId, hlsl }] = next.value;
      this.waiting.delete(taskKey);
      let image: CanvasImageSource | null;
      try {
        image = toImage(await this.run({ hlsl, width: SIDE, height: SIDE }, HOST_KEY));
      } catch (failure) {
        const message = failure instanceof Error ? failure.message : String(failure);
        image = message.startsWith(UNAVAILABLE) ? null : this.mark();
      }
      this.thumbnails.set(taskKey, { hlsl, image });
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

function toImage({ width, height, rgba }: PreviewPixels): HTMLCanvasElement {
  const canvas = document.createElement("canvas");
  canvas.width = width;
  canvas.height = height;
  canvas.getContext("2d")?.putImageData(new ImageData(rgba, width, height), 0, 0);
  return canvas;
}
