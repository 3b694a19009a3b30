// Generated projects compared to the byte with the reviewed files under __golden__/.
// UPDATE_GOLDEN=1 rewrites them; read the diff before committing.

import { mkdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { describe, expect, it } from "vitest";
import { generateGoldenCases } from "./goldenCases";

const update = process.env.UPDATE_GOLDEN === "1";

describe("golden projects", () => {
  for (const { name, dir, project } of generateGoldenCases()) {
    it(name, () => {
      const listing = project.files.map((file) => file.path).join("\n") + "\n";
      if (update) {
        rmSync(join(dir, "expected"), { recursive: true, force: true });
        writeFileSync(join(dir, "files.txt"), listing);
        project.files.forEach((file) => {
          const target = join(dir, "expected", file.path);
          mkdirSync(dirname(target), { recursive: true });
          writeFileSync(target, file.content);
        });
      }
      expect(listing).toBe(readFileSync(join(dir, "files.txt"), "utf8"));
      project.files.forEach((file) => {
        expect(file.content, file.path).toBe(readFileSync(join(dir, "expected", file.path), "utf8"));
      });
    });
  }
});
