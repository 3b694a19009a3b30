// Rust target: what project text must become before it enters generated Rust source.

const RUST_ESCAPES: Readonly<Record<string, string>> = {
  "\\": "\\\\",
  '"': '\\"',
  "\n": "\\n",
  "\r": "\\r",
  "\t": "\\t",
};

/**
 * Body of a Rust string literal holding the text unchanged: the literal always ends where the
 * text ends. Text direction controls, which rustc refuses in literals, become \u{...} escapes.
 */
export function rustStringContent(text: string): string {
  return text.replace(
    /[\\"\n\r\t\u202A-\u202E\u2066-\u2069]/g,
    (character) => RUST_ESCAPES[character] ?? `\\u{${character.charCodeAt(0).toString(16)}}`,
  );
}

/**
 * Name of the constant embedding a compiled shader, from its base name. A base name may begin
 * with a digit ("3d_pass"), which no Rust identifier may, so such names get a leading "_".
 */
export function shaderConstantName(baseName: string): string {
  return `${/^[0-9]/.test(baseName) ? "_" : ""}${baseName.toUpperCase()}_SHADER`;
}
