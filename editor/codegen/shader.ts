// HLSL target. dxc compiles each shader as cs_6_0 with the entry point CSMain; the host binds
// one RGBA8 texture as u0 and dispatches 8 x 8 groups over it, so threads past its edge return.

import type { Task, TaskGraph } from "../model/types";
import { emitGraphStatements, newEmissionContext } from "./nodeStatements";
import type { NodePlace, ShaderSourceMap } from "./sourceMap";
import { shaderConstantName } from "./rust";
import { fillTemplate, joinLines } from "./text";

const SHADER_TEMPLATE = `// Built with Volmar

// Output texture
RWTexture2D<float4> outputBuffer : register(u0);

[numthreads(8, 8, 1)]
void CSMain(uint3 DTid : SV_DispatchThreadID)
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

/** Line number (from 1) of the first statement: the template's lines above it are fixed. */
const FIRST_STATEMENT_LINE = SHADER_TEMPLATE.slice(0, SHADER_TEMPLATE.indexOf("{{statements}}")).split(
  "\n",
).length;

/** The compute shader of one GPU task, its body emitted node by node. */
export function emitTaskShader(task: Task): string {
  return emitMappedTaskShader(task, "").content;
}

/** The shader text and, for each of its lines, the node that wrote it (fixed lines have none). */
export function emitMappedTaskShader(task: Task, path: string): { content: string; map: ShaderSourceMap } {
  const ctx = newEmissionContext();
  emitGraphStatements(task.nodeGraph, ctx);
  // An empty body still leaves one empty line before the closing brace.
  const content = fillTemplate(SHADER_TEMPLATE, {
    statements: ctx.lines.length === 0 ? "\n" : joinLines(ctx.lines),
  });
  const lines = new Array<NodePlace | null>(content.split("\n").length - 1).fill(null);
  // Statements come from the task's own node graph: a subgraph node emits no statements of its own.
  ctx.lineNodeIds.forEach(
    (nodeId, index) => (lines[FIRST_STATEMENT_LINE - 1 + index] = { subgraphPath: [], nodeId }),
  );
  return { content, map: { path, taskId: task.id, lines } };
}
