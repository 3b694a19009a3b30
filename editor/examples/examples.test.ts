// The shipped example projects: the committed files are what the builder makes (UPDATE_EXAMPLES=1
// rewrites them), each passes the check a stored slate passes, is laid out without overlaps,
// and generates a program without marks whose shader glslang accepts.

import { readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { describe, expect, it } from "vitest";
import { glslangErrors } from "../../tests/e2e/preview-compare";
import { NODE_GRAPH_CONFIG } from "../canvas/config";
import { nodeSize } from "../canvas/layout";
import { generateProject } from "../codegen";
import { projectStore } from "../model/store";
import type { GraphNode, NodeGraph } from "../model/types";
import { parseProjectData } from "../workspace/panel/saves-list";
import { slateProblem } from "../workspace/shell/slate-records";
import { buildExamples, storedExample } from "./build";
import { EXAMPLES } from "./list";

const FOLDER = join(import.meta.dirname, "../../assets/examples");
const update = process.env.UPDATE_EXAMPLES === "1";

function box(node: GraphNode) {
  const pins = (list: GraphNode["inputs"]) =>
    list.map((pin) => ({
      id: pin.id,
      name: pin.name,
      type: pin.type === "exec" ? ("exec" as const) : ("data" as const),
    }));
  const { width, height } = nodeSize(pins(node.inputs), pins(node.outputs), NODE_GRAPH_CONFIG);
  return { left: node.x, top: node.y, right: node.x + width, bottom: node.y + height };
}

function overlaps(graph: NodeGraph): string[] {
  const found: string[] = [];
  graph.nodes.forEach((a, i) =>
    graph.nodes.slice(i + 1).forEach((b) => {
      const [p, q] = [box(a), box(b)];
      if (p.left < q.right && q.left < p.right && p.top < q.bottom && q.top < p.bottom)
        found.push(`${a.id}/${b.id}`);
    }),
  );
  return found;
}

describe("example projects", () => {
  const built = buildExamples();

  it.each(built)("$id is committed as built, loads and generates cleanly", ({ id, content }) => {
    const path = join(FOLDER, `${id}.json`);
    const text = storedExample(content);
    if (update) writeFileSync(path, text);
    expect(readFileSync(path, "utf8"), `${id}.json is stale: bash scripts/make-examples.sh`).toBe(text);

    const contents = parseProjectData(JSON.parse(text));
    expect(slateProblem({ name: content.name, ...contents }, id)).toBeNull();
    for (const graph of [
      ...contents.tasks.map((task) => task.nodeGraph),
      ...contents.subgraphs.map((s) => s.nodeGraph),
    ])
      expect(overlaps(graph)).toEqual([]);

    projectStore.loadProjectData(
      projectStore.activeProjectId,
      contents.tasks,
      contents.connections,
      contents.variables,
      contents.subgraphs,
    );
    const project = generateProject(id.replaceAll("-", "_"));
    expect(project.sourceMap.flatMap((map) => map.marks ?? [])).toEqual([]);
    const shaders = project.files.filter((file) => file.path.endsWith(".hlsl"));
    expect(shaders).toHaveLength(1);
    expect(glslangErrors(shaders[0]!.content)).toBe("");
  });

  it("lists every example once, each with a one-line description", () => {
    expect(new Set(EXAMPLES.map((example) => example.id)).size).toBe(EXAMPLES.length);
    expect(EXAMPLES.length).toBeGreaterThanOrEqual(10);
    for (const example of EXAMPLES) expect(example.description).not.toMatch(/\n/);
  });
});
