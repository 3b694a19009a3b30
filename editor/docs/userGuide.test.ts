// The user guide's node table is the catalog's: a node type missing from it, or a meaning that
// changed, fails here. UPDATE_GUIDE=1 rewrites the table (scripts/make-guide.sh).

import { existsSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { CPU_NODE_CATALOG, GPU_NODE_CATALOG } from "../catalog";
import { withNodeTable } from "./nodeReference";

const DOCS = join(import.meta.dirname, "../../docs");
const GUIDE = join(DOCS, "user-guide.md");

describe("user guide", () => {
  it("holds a row for every node type of both vocabularies", () => {
    if (process.env.UPDATE_GUIDE === "1") writeFileSync(GUIDE, withNodeTable(readFileSync(GUIDE, "utf8")));
    const guide = readFileSync(GUIDE, "utf8");
    const fresh = withNodeTable(guide);
    expect(guide, "the node table is stale: bash scripts/make-guide.sh").toBe(fresh);
    const rows = guide.split("\n").filter((line) => line.startsWith("| "));
    for (const definition of [...GPU_NODE_CATALOG, ...CPU_NODE_CATALOG]) {
      expect(
        rows.some((row) =>
          row.startsWith(`| ${definition.name.replaceAll("|", "\\|")} | ${definition.category} |`),
        ),
      ).toBe(true);
    }
  });

  it("shows only pictures that exist, and the README links it", () => {
    const guide = readFileSync(GUIDE, "utf8");
    const pictures = [...guide.matchAll(/!\[[^\]]*\]\(([^)]+)\)/g)].map((match) => match[1]!);
    expect(pictures.length).toBeGreaterThan(0);
    for (const picture of pictures) expect(existsSync(join(DOCS, picture)), picture).toBe(true);
    expect(readFileSync(join(DOCS, "../README.md"), "utf8")).toContain("docs/user-guide.md");
  });
});
