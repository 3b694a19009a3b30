// The preview panel in a slate's node-graph area: the open GPU task's output, computed by the
// host from the task's generated shader at the program's own output size and scaled to fit the
// panel, which names that size. Sits in the canvas's lower right corner; the user resizes it
// from its corner and folds it to its title bar; size and fold are remembered.

import "./preview.css";
import { formatSeconds, PreviewClock } from "./preview-clock";
import { fitInside } from "../../canvas/fit";
import { PreviewFeed, type PreviewResult } from "./preview-feed";
import { previewSize, type OutputSize } from "./preview-request";
import { previewNote } from "./zero-inputs";

const LAYOUT_KEY = "volmar_preview_panel";
const DEFAULT_LAYOUT = { width: 256, height: 256, collapsed: false };

type Layout = typeof DEFAULT_LAYOUT;

function readLayout(storage: Storage): Layout {
  try {
    const stored = JSON.parse(storage.getItem(LAYOUT_KEY) ?? "{}") as Partial<Layout>;
    return {
      width: Number.isFinite(stored.width) ? Number(stored.width) : DEFAULT_LAYOUT.width,
      height: Number.isFinite(stored.height) ? Number(stored.height) : DEFAULT_LAYOUT.height,
      collapsed: stored.collapsed === true,
    };
  } catch {
    return { ...DEFAULT_LAYOUT };
  }
}

function element<K extends keyof HTMLElementTagNameMap>(tag: K, className: string): HTMLElementTagNameMap[K] {
  const made = document.createElement(tag);
  made.className = className;
  return made;
}

export class PreviewPanel {
  readonly root = element("div", "preview-panel");
  private readonly body = element("div", "preview-panel-body");
  private readonly image = element("canvas", "preview-panel-image");
  private readonly note = element("div", "preview-panel-note");
  private readonly status = element("div", "preview-panel-status");
  private readonly toggle = element("button", "preview-panel-toggle");
  private readonly sizeLabel = element("span", "preview-panel-size");
  private output: OutputSize = { width: 800, height: 600 };
  private readonly feed: PreviewFeed;
  private layout: Layout;
  private shader: string | null = null;
  private readsZero = false;
  private loopCapReached = false;
  // Graphs that read Time or Frame play; Mouse is the pointer's last place over the image.
  private readonly clock = new PreviewClock();
  private readonly playButton = element("button", "preview-panel-play");
  private readonly restartButton = element("button", "preview-panel-restart");
  private readonly timeLabel = element("span", "preview-panel-time");
  private readonly clockControls = element("div", "preview-panel-clock");
  private readsClock = false;
  private readsMouse = false;
  private mouse: [number, number] = [0, 0];
  private nextFrame = 0;

  constructor(
    container: HTMLElement,
    slateId: string,
    private readonly storage: Storage,
  ) {
    this.layout = readLayout(storage);
    this.feed = new PreviewFeed(slateId, (result) => this.showResult(result));
    this.root.dataset.slateId = slateId;
    // Framing the graph keeps its nodes out from under the panel.
    this.root.dataset.coversCanvas = "";
    const header = element("div", "preview-panel-header");
    const title = element("span", "preview-panel-title");
    title.textContent = "Preview";
    this.toggle.type = "button";
    this.toggle.addEventListener("click", () => this.setCollapsed(!this.layout.collapsed));
    this.playButton.type = "button";
    this.playButton.addEventListener("click", () => this.setPlaying(!this.clock.playing));
    this.restartButton.type = "button";
    this.restartButton.textContent = "⟲";
    this.restartButton.title = "Back to time 0";
    this.restartButton.addEventListener("click", () => this.restart());
    this.clockControls.append(this.playButton, this.timeLabel, this.restartButton);
    this.clockControls.hidden = true;
    this.clock.play();
    this.showClock();
    this.image.addEventListener("mousemove", (event) => this.followPointer(event));
    this.showOutputSize();
    header.append(title, this.sizeLabel, this.clockControls, this.toggle);
    this.body.append(this.image, this.status);
    this.root.append(header, this.body, this.note);
    // Presses inside the panel are the panel's, not the canvas's.
    this.root.addEventListener("mousedown", (event) => event.stopPropagation());
    this.root.addEventListener("wheel", (event) => event.stopPropagation());
    this.root.hidden = true;
    container.append(this.root);
    this.applyLayout();
    new ResizeObserver(() => this.followResize()).observe(this.body);
  }

  /**
   * Shows the panel for a shader and asks for its pixels at the panel's size. `frameInputs`
   * names the frame's inputs the shader reads ("time", "frame", "mouse").
   */
  show(hlsl: string, zeroInputs: boolean, frameInputs: ReadonlySet<string> = new Set()): void {
    this.root.hidden = false;
    this.readsZero = zeroInputs;
    this.showNote();
    this.shader = hlsl;
    this.readsClock = frameInputs.has("time") || frameInputs.has("frame");
    this.readsMouse = frameInputs.has("mouse");
    this.clockControls.hidden = !this.readsClock;
    this.refresh();
  }

  /** The program's output size, which the preview is run at. */
  setOutputSize(output: OutputSize): void {
    if (output.width === this.output.width && output.height === this.output.height) return;
    this.output = output;
    this.showOutputSize();
  }

  private showOutputSize(): void {
    const { width, height } = this.output;
    const run = previewSize(this.output);
    const shrunk = run.width !== width || run.height !== height;
    this.sizeLabel.textContent = `${width} × ${height}${shrunk ? ` (shown at ${run.width} × ${run.height})` : ""}`;
    this.sizeLabel.title = "The program's output size";
  }

  hide(): void {
    this.root.hidden = true;
    this.shader = null;
    this.feed.cancel();
    this.stopFrames();
  }

  /** Whether the panel is drawing frame after frame (for tests and the benchmark). */
  get playing(): boolean {
    return this.readsClock && this.clock.playing;
  }

  private setPlaying(playing: boolean): void {
    if (playing) this.clock.play();
    else this.clock.pause();
    this.showClock();
    if (playing) this.refresh();
    else this.stopFrames();
  }

  private restart(): void {
    this.clock.restart();
    this.showClock();
    this.refresh();
  }

  private showClock(): void {
    const playing = this.clock.playing;
    this.playButton.textContent = playing ? "❚❚" : "▶";
    this.playButton.title = playing ? "Pause" : "Play";
    this.timeLabel.textContent = formatSeconds(this.clock.seconds);
  }

  /** The pointer in output pixels: the image is stretched over the panel's body. */
  private followPointer(event: MouseEvent): void {
    const box = this.image.getBoundingClientRect();
    if (box.width === 0 || box.height === 0) return;
    this.mouse = [
      ((event.clientX - box.left) / box.width) * this.image.width,
      ((event.clientY - box.top) / box.height) * this.image.height,
    ];
    // While playing, the next frame takes it.
    if (this.readsMouse && !this.playing) this.refresh();
  }

  /**
   * The next frame once the page has drawn, so frames never crowd out the editor's own work;
   * while playing, two are in flight, so the host renders one while the page draws the other.
   */
  private scheduleFrame(): void {
    this.feed.depth = this.playing ? 2 : 1;
    if (this.nextFrame !== 0 || !this.playing || this.shader === null || this.layout.collapsed) return;
    if (!this.feed.hasRoom) return;
    this.nextFrame = requestAnimationFrame(() => {
      this.nextFrame = 0;
      this.clock.frame += 1;
      this.refresh();
      this.scheduleFrame();
    });
  }

  private stopFrames(): void {
    this.feed.depth = 1;
    cancelAnimationFrame(this.nextFrame);
    this.nextFrame = 0;
  }

  private refresh(): void {
    if (this.shader === null || this.layout.collapsed) return;
    this.feed.request({
      hlsl: this.shader,
      ...previewSize(this.output),
      time: this.clock.seconds,
      frame: this.clock.frame,
      mouse: this.mouse,
    });
  }

  private showResult(result: PreviewResult): void {
    if ("error" in result) {
      this.status.textContent = result.error;
      this.root.classList.add("failed");
    } else {
      const { width, height, rgba } = result.pixels;
      this.image.width = width;
      this.image.height = height;
      this.image.getContext("2d")?.putImageData(new ImageData(rgba, width, height), 0, 0);
      this.fitImage();
      this.status.textContent = "";
      this.root.classList.remove("failed");
    }
    this.loopCapReached = "pixels" in result && result.pixels.loopCapReached === true;
    this.showNote();
    if (this.readsClock) this.showClock();
    // A failing shader is shown once, not asked for again every frame.
    if (!("error" in result)) this.scheduleFrame();
  }

  private showNote(): void {
    this.note.textContent = previewNote(this.readsZero, this.loopCapReached);
    this.note.hidden = this.note.textContent === "";
  }

  private setCollapsed(collapsed: boolean): void {
    this.layout.collapsed = collapsed;
    this.applyLayout();
    this.saveLayout();
    this.refresh();
  }

  private applyLayout(): void {
    const { width, height, collapsed } = this.layout;
    this.root.classList.toggle("collapsed", collapsed);
    this.body.style.width = `${width}px`;
    this.body.style.height = `${height}px`;
    this.toggle.textContent = collapsed ? "+" : "–";
    this.toggle.title = collapsed ? "Show the preview" : "Fold the preview";
  }

  private followResize(): void {
    if (this.root.hidden || this.layout.collapsed) return;
    const width = this.body.clientWidth;
    const height = this.body.clientHeight;
    if (!width || !height || (width === this.layout.width && height === this.layout.height)) return;
    this.layout.width = width;
    this.layout.height = height;
    this.saveLayout();
    this.fitImage();
  }

  /** The picture as large as the panel allows, in its own proportions, centred. */
  private fitImage(): void {
    const room = { width: this.body.clientWidth, height: this.body.clientHeight };
    const { width, height } = fitInside(room, this.image);
    this.image.style.width = `${width}px`;
    this.image.style.height = `${height}px`;
    // Shrunk pictures are smoothed; enlarged ones show their pixels.
    this.image.classList.toggle("shrunk", width < this.image.width);
  }

  private saveLayout(): void {
    this.storage.setItem(LAYOUT_KEY, JSON.stringify(this.layout));
  }
}
