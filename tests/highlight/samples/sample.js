// Fetch a list and show it.
import { render } from './view.js';

const LIMIT = 20;

export async function load(url) {
  const response = await fetch(url);
  if (!response.ok) {
    throw new Error(`failed: ${response.status}`);
  }
  /* the body is JSON */
  const items = await response.json();
  return items.slice(0, LIMIT).map((item) => item.name ?? 'unnamed');
}

let shown = null;
load("/api/items").then(render);
