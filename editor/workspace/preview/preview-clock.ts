// The preview's own clock for graphs that read Time or Frame: seconds since play started, not
// counting pauses, and frames shown while playing. Paused, it stands still.

export class PreviewClock {
  private playingSince: number | null = null;
  /** Seconds reached before the current run of play. */
  private elapsed = 0;
  /** Frames shown while playing, from 0. */
  frame = 0;

  constructor(private readonly now: () => number = () => performance.now()) {}

  get playing(): boolean {
    return this.playingSince !== null;
  }

  get seconds(): number {
    return this.playingSince === null ? this.elapsed : this.elapsed + (this.now() - this.playingSince) / 1000;
  }

  play(): void {
    if (this.playingSince === null) this.playingSince = this.now();
  }

  pause(): void {
    this.elapsed = this.seconds;
    this.playingSince = null;
  }

  /** Back to time 0 and frame 0, playing or paused as before. */
  restart(): void {
    this.elapsed = 0;
    this.frame = 0;
    if (this.playingSince !== null) this.playingSince = this.now();
  }
}

/** The time as the panel shows it: seconds with two decimals. */
export function formatSeconds(seconds: number): string {
  return `${seconds.toFixed(2)} s`;
}
