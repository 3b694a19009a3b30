// Following a build on the host: Cargo's output lines, fetched by a long poll through the same
// command bridge as every other request, read into what the overlay shows.

import { invoke } from "../../host/bridge";

export interface BuildProgress {
  /** What Cargo is doing ("Compiling winit"); empty before it says. */
  activity: string;
  /** Units built and to build, when Cargo's progress bar tells them. */
  done?: number;
  total?: number;
}

// "    Building [=====>     ] 12/48: winit, syn(build), ..." (a progress bar drawn off a terminal)
const PROGRESS_BAR = /^\s*Building \[[=> ]*\]\s+(\d+)\/(\d+)(?::\s*(.*?))?\s*$/;
// "   Compiling winit v0.30.5", "  Downloaded syn v2.0.0", "    Updating crates.io index"
const STATUS =
  /^\s*(Compiling|Checking|Downloading|Downloaded|Updating|Locking|Fetching|Blocking|Finished)\s+(.*)$/;

/** The progress after one more line of Cargo's output. */
export function readCargoLine(line: string, progress: BuildProgress): BuildProgress {
  const bar = PROGRESS_BAR.exec(line);
  if (bar) {
    const building = bar[3]?.split(",")[0].trim();
    return {
      activity: building ? `Compiling ${building.replace(/\(.*\)$/, "")}` : progress.activity,
      done: Number(bar[1]),
      total: Number(bar[2]),
    };
  }
  const status = STATUS.exec(line);
  if (!status) return progress;
  const [, verb, rest] = status;
  const activity =
    verb === "Compiling" || verb === "Checking" ? `${verb} ${rest.split(" ")[0]}` : `${verb} ${rest}`;
  return { ...progress, activity };
}

/** "Compiling winit · 12 of 48". */
export function progressText(progress: BuildProgress): string {
  const counted = progress.total ? `${progress.done ?? 0} of ${progress.total}` : "";
  return [progress.activity, counted].filter(Boolean).join(" · ");
}

interface BuildEvents {
  lines: string[];
  next: number;
  finished: boolean;
}

const sleep = (milliseconds: number) => new Promise((resolve) => setTimeout(resolve, milliseconds));

/** Hands each output line of build `buildId` to `onLine` until the build ends or `stop` is called. */
export function followBuild(buildId: string, onLine: (line: string) => void): { stop(): void } {
  let stopped = false;
  void (async () => {
    let from = 0;
    while (!stopped) {
      try {
        const events = await invoke<BuildEvents>("build_events", { buildId, from });
        if (stopped) return;
        events.lines.forEach(onLine);
        from = events.next;
        if (events.finished) return;
        // Lines come in bursts: gather a few before asking again.
        if (events.lines.length > 0) await sleep(150);
      } catch (failure) {
        console.warn("Build progress unavailable:", failure);
        await sleep(1000);
      }
    }
  })();
  return { stop: () => (stopped = true) };
}

/** A fresh id for one build, as the host accepts it. */
export function newBuildId(): string {
  const bytes = crypto.getRandomValues(new Uint8Array(12));
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}
