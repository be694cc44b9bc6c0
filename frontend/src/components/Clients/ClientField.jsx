import Field from '../Shared/Field';

// One labelled input of a client form; `multiline` gives a text area of that many rows.
export default function ClientField({ idPrefix, name, label, formData, onChange, multiline, ...rest }) {
  const id = `${idPrefix}-${name}`;
  const Control = multiline ? 'textarea' : 'input';
  return (
    <Field id={id} label={label}>
      <Control
        id={id}
        name={name}
        className="form-control"
        rows={multiline}
        value={formData[name]}
        onChange={onChange}
        {...rest}
      />
    </Field>
  );
}
