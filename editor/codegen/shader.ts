// HLSL target. dxc compiles each shader as cs_6_0 with the entry point CSMain; the host binds
// one RGBA8 texture as u0 and dispatches 8 x 8 groups over it, so threads past its edge return.

import { projectStore } from "../model/store";
import type { NodeGraph, Task, TaskGraph } from "../model/types";
import { ANIMATING_TYPES, shaderDeclarations } from "./gpuMaths";
import { emitGraphStatements, LOOP_CAP, newEmissionContext } from "./nodeStatements";
import type { NodePlace, ShaderSourceMap } from "./sourceMap";
import { shaderConstantName } from "./rust";
import { fillTemplate, joinLines } from "./text";

const SHADER_TEMPLATE = `// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);
{{loopCap}}
[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID{{groupIds}})
{
    // Thread ID
    uint _thread_x = DTid.x;
    uint _thread_y = DTid.y;
    uint _thread_z = DTid.z;
    uint3 _thread_xyz = DTid;

    // Bounds check
    uint _width, _height;
    outputBuffer.GetDimensions(_width, _height);
    if (_thread_x >= _width || _thread_y >= _height) return;

    {{statements}}
}
`;

/** The GPU tasks of a task graph, in task order: each one is a shader. */
export function gpuTasksOf(taskGraph: TaskGraph): Task[] {
  return taskGraph.tasks.filter((task) => task.type === "gpu");
}

/**
 * A task's name as a shader name: lower case, white-space runs as one "_", anything else outside
 * a-z, 0-9 and "_" as "_". Not unique: `shaderBaseNames` makes it so within a project.
 */
export function shaderBaseName(taskName: string): string {
  return taskName
    .toLowerCase()
    .replace(/\s+/gu, "_")
    .replace(/[^a-z0-9_]/gu, "_");
}

/**
 * File, object and constant names of the GPU tasks' shaders, in task order. A name already
 * taken, by an earlier task or through its constant ("3d" and "_3d" both embed as _3D_SHADER),
 * gets the first free suffix "_2", "_3"...; earlier tasks keep theirs, so the names stay stable
 * as tasks are added after them.
 */
export function shaderBaseNames(gpuTasks: readonly Task[]): string[] {
  const takenConstants = new Set<string>();
  return gpuTasks.map((task) => {
    const wanted = shaderBaseName(task.name);
    let name = wanted;
    for (let suffix = 2; takenConstants.has(shaderConstantName(name)); suffix++) name = `${wanted}_${suffix}`;
    takenConstants.add(shaderConstantName(name));
    return name;
  });
}

/** Project-relative path of a shader file. */
export function shaderFilePath(baseName: string): string {
  return `shaders/${baseName}.hlsl`;
}

// Loops stop after LOOP_CAP iterations. The preview defines VOLMAR_LOOP_CAP_FLAG and binds a
// buffer at u1 to learn that one did; the published program has no such buffer.
const LOOP_CAP_DECLARATIONS = `
// Loops stop after ${LOOP_CAP.toLocaleString("en")} iterations; the preview learns when one did.
#ifdef VOLMAR_LOOP_CAP_FLAG
RWStructuredBuffer<uint> loopCapReached : register(u1);
void noteLoopCap() { loopCapReached[0] = 1; }
#else
void noteLoopCap() {}
#endif

`;

/** The current graph of a saved subgraph, by id. */
export type SavedSubgraphLookup = (id: string) => NodeGraph | undefined;

/** The saved subgraphs of the active slate as they are now, by id. */
export function activeSavedSubgraphs(): SavedSubgraphLookup {
  const graphs = new Map(projectStore.savedSubGraphs.map((saved) => [saved.id, saved.nodeGraph]));
  return (id) => graphs.get(id);
}

/**
 * The compute shader of one GPU task, its body emitted node by node; instances of saved
 * subgraphs run the active slate's saved graphs unless told otherwise.
 */
export function emitTaskShader(
  task: Task,
  savedSubgraph: SavedSubgraphLookup = activeSavedSubgraphs(),
): string {
  return emitMappedTaskShader(task, "", savedSubgraph).content;
}

/**
 * The shader text; for each of its lines, the node that wrote it (fixed lines have none); and the
 * frame's inputs it reads ("time", "frame", "mouse"), which someone must supply every frame.
 */
export function emitMappedTaskShader(
  task: Task,
  path: string,
  savedSubgraph?: SavedSubgraphLookup,
): { content: string; map: ShaderSourceMap; frameInputs: ReadonlySet<string> } {
  const ctx = newEmissionContext(savedSubgraph);
  emitGraphStatements(task.nodeGraph, ctx);
  const statements = [...ctx.declarations, ...ctx.lines];
  const places = [...ctx.declarationPlaces, ...ctx.linePlaces];
  const groupIds = [
    ctx.uses.groupId ? ", uint3 Gid : SV_GroupID" : "",
    ctx.uses.groupThreadId ? ", uint3 GTid : SV_GroupThreadID" : "",
  ].join("");
  // The frame's inputs and helper functions, each followed by an empty line.
  const declarations = shaderDeclarations(ctx.uses.nodeTypes).map((block) => `${block}\n\n`);
  // An empty body still leaves one empty line before the closing brace.
  const content = fillTemplate(SHADER_TEMPLATE, {
    loopCap: (ctx.uses.loopCap ? LOOP_CAP_DECLARATIONS : "\n") + declarations.join(""),
    groupIds,
    statements: statements.length === 0 ? "\n" : joinLines(statements),
  });
  const lines = new Array<NodePlace | null>(content.split("\n").length - 1).fill(null);
  const firstStatementLine = content.split("\n").indexOf("    // Bounds check") + 6;
  places.forEach((place, index) => (lines[firstStatementLine - 1 + index] = place));
  const frameInputs = new Set([...ctx.uses.nodeTypes].filter((type) => ANIMATING_TYPES.has(type)));
  return { content, map: { path, taskId: task.id, lines, marks: ctx.marks }, frameInputs };
}
