// The entries of a list, each a `[value, text]` pair; a value stands once and keys its entry.
export default function Options({ choices }) {
  return choices.map(([value, text]) => (
    <option key={value} value={value}>
      {text}
    </option>
  ));
}
