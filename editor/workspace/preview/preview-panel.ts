// The preview panel in a slate's node-graph area: the open GPU task's output, computed by the
// host from the task's generated shader. Sits in the canvas's lower right corner; the user
// resizes it from its corner and folds it to its title bar; size and fold are remembered.

import "./preview.css";
import { PreviewFeed, type PreviewResult } from "./preview-feed";

const LAYOUT_KEY = "volmar_preview_panel";
const DEFAULT_LAYOUT = { width: 256, height: 256, collapsed: false };
const MAX_SIDE = 4096;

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
  private readonly feed: PreviewFeed;
  private layout: Layout;
  private shader: string | null = null;

  constructor(
    container: HTMLElement,
    slateId: string,
    private readonly storage: Storage,
  ) {
    this.layout = readLayout(storage);
    this.feed = new PreviewFeed(slateId, (result) => this.showResult(result));
    this.root.dataset.slateId = slateId;
    const header = element("div", "preview-panel-header");
    const title = element("span", "preview-panel-title");
    title.textContent = "Preview";
    this.toggle.type = "button";
    this.toggle.addEventListener("click", () => this.setCollapsed(!this.layout.collapsed));
    header.append(title, this.toggle);
    this.note.textContent = "Inputs from other tasks, textures and buffers read as zero here.";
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

  /** Shows the panel for a shader and asks for its pixels at the panel's size. */
  show(hlsl: string, zeroInputs: boolean): void {
    this.root.hidden = false;
    this.note.hidden = !zeroInputs;
    this.shader = hlsl;
    this.refresh();
  }

  hide(): void {
    this.root.hidden = true;
    this.shader = null;
    this.feed.cancel();
  }

  private refresh(): void {
    if (this.shader === null || this.layout.collapsed) return;
    const side = (value: number): number => Math.min(MAX_SIDE, Math.max(1, Math.round(value)));
    this.feed.request({
      hlsl: this.shader,
      width: side(this.body.clientWidth || this.layout.width),
      height: side(this.body.clientHeight || this.layout.height),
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
      this.status.textContent = "";
      this.root.classList.remove("failed");
    }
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
    this.refresh();
  }

  private saveLayout(): void {
    this.storage.setItem(LAYOUT_KEY, JSON.stringify(this.layout));
  }
}
