// The image every node body is drawn with.

export const NODE_IMAGE_URL = "/NodeSmall.png";

/** Starts loading the node image; `onLoad` runs once it can be drawn. */
export function loadNodeImage(onLoad?: () => void): HTMLImageElement {
  const image = new Image();
  if (onLoad) image.addEventListener("load", onLoad, { once: true });
  image.src = NODE_IMAGE_URL;
  return image;
}

export function isImageReady(image: HTMLImageElement): boolean {
  return image.complete && image.naturalWidth > 0;
}
