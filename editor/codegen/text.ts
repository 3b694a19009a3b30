// Text helpers shared by the emitters. Generated files use line feeds only and end with one.

// A placeholder alone on its line (block) or inside a line (inline); one pass, so inserted text
// is never scanned for placeholders again.
const PLACEHOLDER = /^([ ]*)\{\{(\w+)\}\}\n|\{\{(\w+)\}\}/gm;

/**
 * Fills the `{{name}}` insertion points of a template. A placeholder alone on its line takes a
 * block (lines each ended by a line feed) indented like the placeholder; an empty block removes
 * the line. Every placeholder must have a value.
 */
export function fillTemplate(template: string, insertions: Readonly<Record<string, string>>): string {
  return template.replace(
    PLACEHOLDER,
    (
      _match,
      indentation: string | undefined,
      blockName: string | undefined,
      inlineName: string | undefined,
    ) => {
      const name = blockName ?? inlineName ?? "";
      if (!Object.hasOwn(insertions, name)) throw new Error(`Template insertion "${name}" has no value`);
      const value = insertions[name];
      return blockName === undefined ? value : indent(value, indentation ?? "");
    },
  );
}

/** Prefixes every non-empty line; empty lines stay empty so no line ends in white space. */
export function indent(text: string, indentation: string): string {
  return indentation === "" ? text : text.replace(/^(?!$)/gm, indentation);
}

/** Lines of text, each ended by a line feed. */
export function joinLines(lines: readonly string[]): string {
  return lines.length === 0 ? "" : lines.join("\n") + "\n";
}

const LINE_BREAK = /\r\n|[\r\n]/g;
// rustc refuses these in comments, and they can make source read differently from what it does.
const TEXT_DIRECTION_CONTROL = /[\u202A-\u202E\u2066-\u2069]/g;

/**
 * User text placed on one generated line (a comment, a typed value): line breaks become spaces
 * so the text can never start a line of its own (a directive, code after a comment), and text
 * direction controls are dropped.
 */
export function singleLineText(text: string): string {
  return text.replace(LINE_BREAK, " ").replace(TEXT_DIRECTION_CONTROL, "");
}
