// The size the screen is shown at: the machine's frame in the shape a PC-98
// monitor gives it (4:3 for 640x400 and 640x480 alike, so that 640x400's
// pixels are 1.2 times taller than wide) or with square pixels, as large
// as the room allows.

// { width, height, sharp }: the size in CSS pixels, a whole multiple of the
// frame's width where the room allows (drawn with hard pixel edges: the
// lines stretched to 4:3 stay sharp, each one or more screen lines), else
// smaller than the frame (smoothed, as dropping whole rows and columns
// would lose strokes of the text).
export function pictureSize(frame, room, picture) {
  const tall = picture === 'square' ? frame.height / frame.width : 3 / 4;
  const fits = Math.min(room.width / frame.width, room.height / (frame.width * tall));
  const scale = fits >= 1 ? Math.floor(fits) : fits;
  return { width: Math.floor(frame.width * scale), height: Math.floor(frame.width * tall * scale), sharp: scale >= 1 };
}
