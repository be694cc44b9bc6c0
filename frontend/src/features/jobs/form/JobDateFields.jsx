import Field from '../../../components/Shared/Field';
import { calculateDatesFromBuffers } from '../dateCalculations';

const DATE_INPUTS = [
  ['start_date', 'Start Date'],
  ['due_date', 'Due Date'],
  ['production_date', 'Production Date'],
  ['install_date', 'Install Date'],
];

// The four planning dates of a new job as the date buffers of the settings propose them.
export function proposedDates(config) {
  const dates = calculateDatesFromBuffers(config);
  return {
    start_date: dates.startDate,
    due_date: dates.dueDate,
    production_date: dates.productionDate,
    install_date: dates.installDate,
  };
}

// The planning dates, cells of the form's two-column grid; `field(name)` as for the other fields.
export default function JobDateFields({ field }) {
  return DATE_INPUTS.map(([name, label]) => (
    <Field className="col-md-6 mb-3" key={name} id={`job-${name}`} label={label}>
      <input type="date" className="form-control" {...field(name)} />
    </Field>
  ));
}
