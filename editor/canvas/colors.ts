// Colours of the canvas. Pins with a storage class take that class's colours.

export const EDITOR_COLORS = {
  execPinStroke: "#666666",
  execPinStrokeHover: "#aaaaaa",
  execConnection: "#888888",
  dataPinStroke: "#2a6eb8",
  dataPinStrokeHover: "#4a9eff",
  dataConnection: "#4a9eff",
  nodeText: "#ffffff",
  nodeFallback: "#1a1a1a",
  selectionStroke: "#999999",
  selectionGlow: "#aaaaaa",
} as const;

export const STORAGE_COLORS: Readonly<Record<string, { stroke: string; hover: string }>> = {
  vram: { stroke: "#f59e0b", hover: "#fbbf24" },
  gpu_shared: { stroke: "#f59e0b", hover: "#fbbf24" },
  ram: { stroke: "#3b82f6", hover: "#60a5fa" },
  ssd: { stroke: "#3b82f6", hover: "#60a5fa" },
  thread_register: { stroke: "#22c55e", hover: "#4ade80" },
};

export const DIMMED_LABEL = "rgba(255, 255, 255, 0.4)";

export function pinStrokeColor(pin: { type: string; storage?: string }, hovered: boolean): string {
  if (pin.type === "exec") return hovered ? EDITOR_COLORS.execPinStrokeHover : EDITOR_COLORS.execPinStroke;
  const storage =
    pin.storage !== undefined && Object.hasOwn(STORAGE_COLORS, pin.storage)
      ? STORAGE_COLORS[pin.storage]
      : undefined;
  if (storage) return hovered ? storage.hover : storage.stroke;
  return hovered ? EDITOR_COLORS.dataPinStrokeHover : EDITOR_COLORS.dataPinStroke;
}

export function wireColor(startIsExec: boolean): string {
  return startIsExec ? EDITOR_COLORS.execConnection : EDITOR_COLORS.dataConnection;
}
