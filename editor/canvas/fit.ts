// Fitting a picture into a box without changing its proportions.

export interface Size {
  readonly width: number;
  readonly height: number;
}

/** The largest size of `picture`'s proportions that fits in `room`, up or down. */
export function fitInside(room: Size, picture: Size): Size {
  if (picture.width <= 0 || picture.height <= 0) return { width: 0, height: 0 };
  const scale = Math.min(room.width / picture.width, room.height / picture.height);
  return { width: picture.width * scale, height: picture.height * scale };
}
