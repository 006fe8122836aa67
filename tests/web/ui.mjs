// Where the game's retained UI lies on the page: the game's own layout of
// what it shows this frame (Module.ccall("wildhood_ui"), the rectangles it
// draws and hit-tests, in CSS pixels from the top-left), never a layout
// recomputed here.

export async function uiLayout(page) {
  const text = await page.evaluate(() =>
    (window.wildhoodReady && window.Module && Module.ccall) ? Module.ccall('wildhood_ui', 'string') : null);
  if (!text) return null;
  const j = JSON.parse(text);
  return j.widgets ? j : null;
}

// The centre of a UI object in page pixels (null when it is not laid out).
export async function centreOf(page, p) {
  const layout = await uiLayout(page);
  const w = layout && layout.widgets.find((x) => x.path === p);
  return w ? { x: w.rect[0] + w.rect[2] / 2, y: w.rect[1] + w.rect[3] / 2 } : null;
}
