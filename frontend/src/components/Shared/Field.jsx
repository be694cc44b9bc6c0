// A control under its label, the label naming the control by its id; what follows the control
// (a help line, say) comes after it in `children`.
export default function Field({ className = 'mb-3', id, label, children }) {
  return (
    <div className={className}>
      <label className="form-label" htmlFor={id}>
        {label}
      </label>
      {children}
    </div>
  );
}
