import { useState } from 'react';
import backendService from '../../services/backendService';
import Card from '../Shared/Card';

// Developer screen of development builds: runs the program's own tests through the host
// and shows what the runner reported.

const STATUS_BADGES = {
  passed: 'bg-success',
  failed: 'bg-danger',
  ignored: 'bg-warning text-dark',
  unknown: 'bg-secondary',
};

const TOTALS = [
  ['total_tests', 'Total', 'text-body'],
  ['passed', 'Passed', 'text-success'],
  ['failed', 'Failed', 'text-danger'],
  ['ignored', 'Ignored', 'text-warning'],
  ['duration', 'Duration', 'text-body'],
];

export default function TestsTab() {
  const [running, setRunning] = useState(false);
  const [summary, setSummary] = useState(null);
  const [error, setError] = useState(null);

  const runTests = async () => {
    setRunning(true);
    setError(null);
    try {
      setSummary(await backendService.runTests());
    } catch (failure) {
      setSummary(null);
      setError(String(failure));
    } finally {
      setRunning(false);
    }
  };

  const runButton = (
    <button type="button" className="btn btn-primary btn-sm" onClick={runTests} disabled={running}>
      {running ? (
        <>
          <span className="spinner-border spinner-border-sm me-2" aria-hidden="true"></span>
          Running...
        </>
      ) : (
        <>
          <i className="bi bi-play-fill me-1"></i>Run Tests
        </>
      )}
    </button>
  );

  return (
    <div className="container">
      <Card icon="bi-check2-square" title="Developer Tests" action={runButton}>
        {error && (
          <div className="alert alert-danger" role="alert">
            <i className="bi bi-exclamation-triangle me-2"></i>
            {error}
          </div>
        )}
        {summary && (
          <>
            <div className="row text-center mb-3">
              {TOTALS.map(([key, label, colour]) => (
                <div className="col" key={key}>
                  <div className={`fs-4 fw-bold ${colour}`} data-testid={`total-${key}`}>
                    {summary[key]}
                  </div>
                  <div className="small text-muted">{label}</div>
                </div>
              ))}
            </div>
            {summary.tests.length === 0 ? (
              <p className="text-muted mb-0">No test results were reported.</p>
            ) : (
              <ul className="list-group">
                {summary.tests.map((test, index) => (
                  <li className="list-group-item" key={index}>
                    <div className="d-flex justify-content-between align-items-center">
                      <code>{test.name}</code>
                      <span className={`badge ${STATUS_BADGES[test.status] ?? 'bg-secondary'}`}>
                        {test.status}
                      </span>
                    </div>
                    {test.error_message && (
                      <div className="small text-danger mt-1">{test.error_message}</div>
                    )}
                  </li>
                ))}
              </ul>
            )}
          </>
        )}
        {!summary && !error && !running && (
          <p className="text-muted mb-0">Press "Run Tests" to run the program's tests.</p>
        )}
      </Card>
    </div>
  );
}
