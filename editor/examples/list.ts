// The example projects shipped with Volmar, simplest first. Each is a stored project file,
// assets/examples/<id>.json, with its rendered thumbnail beside it, <id>.png.

export interface Example {
  readonly id: string;
  readonly title: string;
  /** One line on what it shows and which nodes it teaches. */
  readonly description: string;
}

export const EXAMPLES = [
  { id: "gradient", title: "Gradient", description: "UV into red and green: the first picture." },
  { id: "circle", title: "Circle", description: "Distance and Step cut a disc; Lerp colours it." },
  { id: "checkerboard", title: "Checkerboard", description: "Floor of scaled UV: squares that alternate." },
  { id: "colour-wheel", title: "Colour Wheel", description: "Atan2 turns the angle into a rainbow." },
  { id: "plasma", title: "Plasma", description: "Sine waves moving with Time." },
  { id: "ripples", title: "Ripples", description: "Rings spreading from the Mouse pointer." },
  { id: "mandelbrot", title: "Mandelbrot", description: "A While Loop updating variables per pixel." },
  {
    id: "noise-landscape",
    title: "Noise Landscape",
    description: "Gradient and value noise as sea, land, snow.",
  },
  { id: "two-discs", title: "Two Discs", description: "One saved subgraph used twice." },
  { id: "vignette", title: "Vignette", description: "A warm colour darkening toward the edges." },
] as const satisfies readonly Example[];

export type ExampleId = (typeof EXAMPLES)[number]["id"];

/** Where the page finds an example's files. */
export const exampleProjectUrl = (id: string): string => `/examples/${id}.json`;
export const exampleThumbnailUrl = (id: string): string => `/examples/${id}.png`;
