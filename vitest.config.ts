import { defineConfig } from "vitest/config";

export default defineConfig({
  test: {
    include: ["editor/**/*.test.ts"],
    environment: "node",
  },
});
