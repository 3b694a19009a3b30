import { defineConfig } from "vitest/config";

// Page tests drive Debian's chromium through playwright-core against volmar-serve.
export default defineConfig({
  test: {
    include: ["tests/e2e/**/*.test.ts"],
    environment: "node",
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
    // A poll waits for a condition; a busy machine can stretch a save, a compile or a preview
    // frame well past vitest's default second, so its bound is generous and set once here.
    expect: { poll: { timeout: 45_000 } },
  },
});
