// The job's links travel as JSON text; anything that is not a JSON array counts as no links.
export function parseHubLinks(text) {
  if (!text) return [];
  try {
    const links = JSON.parse(text);
    return Array.isArray(links) ? links : [];
  } catch (error) {
    console.warn('Could not parse Integration Hub links:', error);
    return [];
  }
}

// What follows the last separator; paths typed on another system may use "\".
export function lastPathPart(path) {
  return path.split(/[\\/]/).pop();
}
