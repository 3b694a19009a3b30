// Keeps at most one preview request of a panel in flight: jobs asked for meanwhile are merged
// into the latest, sent when the answer arrives. So edits never queue stale frames and a slow
// shader never holds more than one host worker.

import { previewShader, SUPERSEDED, type PreviewJob, type PreviewPixels } from "./preview-request";

export type PreviewResult = { pixels: PreviewPixels } | { error: string };

export class PreviewFeed {
  private inFlight = false;
  private pending: PreviewJob | null = null;

  constructor(
    private readonly slate: string,
    private readonly show: (result: PreviewResult, job: PreviewJob) => void,
    private readonly run: (job: PreviewJob, slate: string) => Promise<PreviewPixels> = previewShader,
  ) {}

  request(job: PreviewJob): void {
    this.pending = job;
    if (!this.inFlight) void this.sendPending();
  }

  /** Forgets a job not yet sent (the panel was hidden). */
  cancel(): void {
    this.pending = null;
  }

  private async sendPending(): Promise<void> {
    while (this.pending) {
      const job = this.pending;
      this.pending = null;
      this.inFlight = true;
      let result: PreviewResult;
      try {
        result = { pixels: await this.run(job, this.slate) };
      } catch (failure) {
        result = { error: failure instanceof Error ? failure.message : String(failure) };
      }
      this.inFlight = false;
      // A newer job makes this answer stale; its own answer follows.
      if (!this.pending && !("error" in result && result.error === SUPERSEDED)) this.show(result, job);
    }
  }
}
