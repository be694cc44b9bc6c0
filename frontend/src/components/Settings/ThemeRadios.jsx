const THEMES = [
  { value: 'light', label: 'Light', icon: 'bi-sun' },
  { value: 'dark', label: 'Dark', icon: 'bi-moon' },
  { value: 'auto', label: 'Auto (Follow System)', icon: 'bi-circle-half' },
];

// The three theme choices as one radio group; `idPrefix` keeps the ids of two groups apart.
export default function ThemeRadios({ idPrefix, value, onChange }) {
  return (
    <div>
      {THEMES.map((theme) => (
        <div className="form-check form-check-inline" key={theme.value}>
          <input
            className="form-check-input"
            type="radio"
            name={`${idPrefix}-theme`}
            id={`${idPrefix}-theme-${theme.value}`}
            value={theme.value}
            checked={value === theme.value}
            onChange={() => onChange(theme.value)}
          />
          <label className="form-check-label" htmlFor={`${idPrefix}-theme-${theme.value}`}>
            <i className={`bi ${theme.icon} me-1`}></i>
            {theme.label}
          </label>
        </div>
      ))}
    </div>
  );
}
