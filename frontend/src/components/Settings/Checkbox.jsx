// A check box with its label, as both settings screens draw their yes-or-no choices.
export default function Checkbox({ id, checked, onChange, children }) {
  return (
    <div className="form-check">
      <input id={id} type="checkbox" className="form-check-input" checked={checked} onChange={onChange} />
      <label className="form-check-label" htmlFor={id}>
        {children}
      </label>
    </div>
  );
}
