// The code generator: turns the active slate's task graph into a Cargo project (HLSL shaders,
// Cargo.toml, src/main.rs, build.rs).

export { generateProject, buildProjectFiles, type GeneratedProject, type ProjectFile } from "./project";
export { buildGenerationPlan, type GenerationPlan } from "./plan";
export { emitCargoManifest } from "./manifest";
export {
  orderNodes,
  resolveInput,
  newVarName,
  emitNodeStatement,
  newEmissionContext,
  type EmissionContext,
} from "./nodeStatements";
export { emitTaskShader, shaderBaseName, shaderBaseNames, shaderFilePath } from "./shader";
export { originOf, type LineOrigin, type NodeMark, type NodePlace, type ShaderSourceMap } from "./sourceMap";
export { emitHostProgram } from "./hostProgram";
export { emitBuildScript } from "./buildScript";
