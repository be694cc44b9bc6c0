// The job's links travel as JSON text that another tool or an older version may have written,
// so they are read here, once, into the shape the card and the form rely on: anything that is
// not a JSON array counts as no links, an entry that is not an object is dropped, and a label
// or url that is not text counts as absent. The other keys of an entry, and their order, stay
// as read, so the form writes the entry back as it found it.
export function parseHubLinks(text) {
  if (!text) return [];
  let links;
  try {
    links = JSON.parse(text);
  } catch (error) {
    console.warn('Could not parse Integration Hub links:', error);
    return [];
  }
  if (!Array.isArray(links)) return [];
  return links.filter(isPlainObject).map(withTextFields);
}

function isPlainObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

function withTextFields(link) {
  const read = { ...link };
  for (const key of ['label', 'url']) {
    if (Object.hasOwn(read, key) && typeof read[key] !== 'string') delete read[key];
  }
  return read;
}

// What follows the last separator; paths typed on another system may use "\".
export function lastPathPart(path) {
  return path.split(/[\\/]/).pop();
}
