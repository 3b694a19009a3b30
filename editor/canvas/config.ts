// Node geometry configurations and the fixed layout constants, in world units.

export interface NodeConfig {
  /** Minimum node width. */
  readonly width: number;
  /** Radius of a pin circle; pins are hit within twice this. */
  readonly pinRadius: number;
  /** From the node's left edge to input pin centres, and from its right edge to output pin centres. */
  readonly pinInset: number;
  /** From the node's top edge to the centre of the first pin row. */
  readonly execPinY: number;
  readonly showIndicator: boolean;
}

export const NODE_GRAPH_CONFIG: NodeConfig = {
  width: 180,
  pinRadius: 8,
  pinInset: 17,
  execPinY: 55,
  showIndicator: false,
};

export const TASK_GRAPH_CONFIG: NodeConfig = { ...NODE_GRAPH_CONFIG, showIndicator: true };

export const ROW_PITCH = 25;
export const LABEL_GAP = 6;
/** Estimated width of one character of a pin name in the width rule. */
export const CHAR_WIDTH = 7;
export const COLUMN_GAP = 40;
export const BOTTOM_MARGIN = 15;

export const TITLE_FONT_SIZE = 14;
export const TITLE_CENTER_Y = 25;
export const INDICATOR = { radius: 10, centerX: 22, centerY: 25 } as const;
export const SELECTION_CORNER_RADIUS = 8;
export const LABEL_FONT_SIZE = 11;

export const SWITCH = {
  width: 36,
  height: 14,
  knobRadius: 5,
  knobInset: 7,
  letterInset: 4,
  fontSize: 8,
} as const;
/** What a switch adds to its label in the width rule: the toggle plus 10. */
export const SWITCH_ALLOWANCE = SWITCH.width + 10;

export const VALUE_BOX = { width: 50, height: 16, gap: 4, textInset: 4, fontSize: 10 } as const;
export const ADD_PIN_BUTTON = { radius: 8, hitRadius: 16, armLength: 6.4 } as const;
export const LABEL_BAND_HEIGHT = 14;
/** Double clicks this far below a node's top edge rename the node. */
export const HEADER_BAND = 40;
/** Wire control points lie at most this far from the ends. */
export const MAX_WIRE_BEND = 100;
