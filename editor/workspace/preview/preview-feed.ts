// Keeps a panel's preview requests few: at most `depth` in flight (one for edits, two while
// animating, so the host renders the next frame while the page decodes and draws this one).
// Jobs asked for while the feed is full are merged into the latest, sent when an answer
// arrives. So edits never queue stale frames and a slow shader never holds more than one host
// worker (the host runs one request of a slate and keeps at most one more waiting).

import { previewShader, SUPERSEDED, type PreviewJob, type PreviewPixels } from "./preview-request";

export type PreviewResult = { pixels: PreviewPixels } | { error: string };

export class PreviewFeed {
  private inFlight = 0;
  private pending: PreviewJob | null = null;
  private sent = 0;
  private shown = 0;
  /** How many requests may be in flight at once. */
  depth = 1;

  constructor(
    private readonly slate: string,
    private readonly show: (result: PreviewResult, job: PreviewJob) => void,
    private readonly run: (job: PreviewJob, slate: string) => Promise<PreviewPixels> = previewShader,
  ) {}

  /** Whether a job asked for now would be sent at once. */
  get hasRoom(): boolean {
    return this.inFlight < this.depth && this.pending === null;
  }

  request(job: PreviewJob): void {
    this.pending = job;
    if (this.inFlight < this.depth) void this.sendPending();
  }

  /** Forgets a job not yet sent (the panel was hidden). */
  cancel(): void {
    this.pending = null;
  }

  private async sendPending(): Promise<void> {
    while (this.pending && this.inFlight < this.depth) {
      const job = this.pending;
      this.pending = null;
      this.inFlight++;
      const order = ++this.sent;
      let result: PreviewResult;
      try {
        result = { pixels: await this.run(job, this.slate) };
      } catch (failure) {
        result = { error: failure instanceof Error ? failure.message : String(failure) };
      }
      this.inFlight--;
      // A newer job makes this answer stale (its own answer follows), and an answer never
      // replaces a newer one already shown.
      const stale = this.pending !== null || order < this.shown;
      if (!stale && !("error" in result && result.error === SUPERSEDED)) {
        this.shown = order;
        this.show(result, job);
      }
    }
  }
}
