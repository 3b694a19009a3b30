import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { projectStore, ProjectStore } from "../../model/store";
import type { NodeGraph, ViewLevel } from "../../model/types";
import type { SlateController } from "../slates";
import type { PreviewJob, PreviewPixels } from "./preview-request";
import { TaskThumbnails } from "./task-thumbnails";
import { emitTaskShader } from "../../codegen/shader";

/** A canvas that draws nothing: enough for pictures kept as images in node tests. */
const fakeDocument = { createElement: () => ({ width: 0, height: 0, getContext: () => null }) };

function paint(task: { nodeGraph: NodeGraph }): void {
  const id = `paint_${task.nodeGraph.nodes.length}`;
  task.nodeGraph.nodes.push({
    id,
    type: "write_pixel",
    x: 0,
    y: 0,
    inputs: [],
    outputs: [],
    data: { name: "Paint" },
  });
}

function setUp(store = new ProjectStore()) {
  store.setActiveProject("1");
  const slate = { viewLevel: "task_graph" as ViewLevel, taskGraphEditor: { render: vi.fn() } };
  const answers: { job: PreviewJob; answer: (result: PreviewPixels | Error) => void }[] = [];
  const run = (job: PreviewJob) =>
    new Promise<PreviewPixels>((resolve, reject) =>
      answers.push({ job, answer: (result) => (result instanceof Error ? reject(result) : resolve(result)) }),
    );
  const slates = { activeSlateId: "1" as const, controller: () => slate as unknown as SlateController };
  const thumbnails = new TaskThumbnails(store, slates, run);
  thumbnails.start();
  const pixels = { width: 64, height: 64, rgba: new Uint8ClampedArray(64 * 64 * 4) };
  /** Lets the settle time pass and answers the request in flight. */
  const settle = () => vi.advanceTimersByTimeAsync(1000);
  const answerNext = async (result: PreviewPixels | Error = pixels) => {
    answers.shift()?.answer(result);
    await settle();
  };
  return { store, slate, answers, thumbnails, settle, answerNext };
}

describe("task thumbnails", () => {
  beforeEach(() => {
    vi.useFakeTimers();
    vi.stubGlobal("document", fakeDocument);
  });
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  it("asks once per changed shader, one request at a time, with the latest text of a task", async () => {
    const { store, slate, answers, thumbnails, settle, answerNext } = setUp();
    const first = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    const second = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    store.createTask("cpu", "CPU Task Graph", { x: 0, y: 0 });
    await settle();
    // At the program's own output size, 800 x 600 unless a size is typed.
    expect(answers.map(({ job }) => [job.width, job.height])).toEqual([[800, 600]]);

    paint(first);
    store.emit("task-graph-changed");
    await settle();
    paint(first);
    store.emit("task-graph-changed");
    await settle();
    await answerNext();
    expect(thumbnails.image("1", first.id)).not.toBeNull();
    expect(slate.taskGraphEditor.render).toHaveBeenCalled();
    // The second task comes next, then the first with only its newest shader.
    await answerNext();
    expect(answers).toHaveLength(1);
    expect(answers[0].job.hlsl.match(/outputBuffer\[/g)).toHaveLength(2);
    await answerNext();
    expect(thumbnails.image("1", second.id)).not.toBeNull();

    store.emit("task-graph-changed");
    await settle();
    expect(answers).toHaveLength(0);
  });

  // Instances run the saved graph as it is now, which the shader reads from the active store.
  it("asks again when a saved subgraph that a task uses changes", async () => {
    const { store, answers, settle, answerNext } = setUp(projectStore);
    const saved = store.createSavedSubGraph("Tint", "gpu");
    const gpu = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    gpu.nodeGraph.nodes.push({
      id: "tint",
      type: "subgraph",
      x: 0,
      y: 0,
      inputs: [],
      outputs: [],
      data: { name: "Tint", savedSubgraphId: saved.id },
    });
    store.emit("task-graph-changed");
    await settle();
    await answerNext();
    expect(answers).toHaveLength(0);

    paint(saved);
    store.updateSavedSubGraph(saved.id, { nodeGraph: saved.nodeGraph });
    await settle();
    expect(answers).toHaveLength(1);
    expect(answers[0].job.hlsl).toContain("outputBuffer[");
  });

  it("asks again at the program's new size when a size is typed in any task", async () => {
    const { store, answers, settle, answerNext } = setUp();
    const gpu = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    await settle();
    await answerNext();
    const cpu = store.createTask("cpu", "CPU Task Graph", { x: 0, y: 0 });
    cpu.nodeGraph.nodes.push({
      id: "size",
      type: "variable_set_buffer",
      x: 0,
      y: 0,
      inputs: [],
      outputs: [],
      data: { name: "Set Buffer", pinValues: { width: "320", height: "200" } },
    });
    store.emit("task-graph-changed");
    await settle();
    expect(answers.map(({ job }) => [job.width, job.height])).toEqual([[320, 200]]);
    expect(answers[0].job.hlsl).toBe(emitTaskShader(gpu));
  });

  it("waits while the slate shows a node graph", async () => {
    const { store, slate, answers, settle } = setUp();
    slate.viewLevel = "node_graph";
    store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    await settle();
    expect(answers).toHaveLength(0);
    slate.viewLevel = "task_graph";
    store.emit("view-changed");
    await settle();
    expect(answers).toHaveLength(1);
  });

  it.each([
    ["a shader that fails shows a quiet mark", "Shader failed to compile:\nerror", true],
    ["a machine without a device shows nothing", "preview unavailable: no Vulkan device", false],
  ])("%s", async (_case, message, marked) => {
    const { store, thumbnails, settle, answerNext } = setUp();
    const task = store.createTask("gpu", "GPU Task Graph", { x: 0, y: 0 });
    await settle();
    await answerNext(new Error(message));
    expect(thumbnails.image("1", task.id) !== null).toBe(marked);
  });
});
