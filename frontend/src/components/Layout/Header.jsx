import { useEffect, useMemo, useState } from 'react';
import { useStore } from '../../store/useStore';
import { getVersion } from '../../services/invoke';

const WEEK_MS = 604_800_000;

function plural(count) {
  return count === 1 ? '' : 's';
}

// Completed jobs count as recent only through an `updated_at` time, which the stored job
// records do not carry; without it the total and in-progress lines apply.
function affirmationFor(jobs, now) {
  const weekStart = now.getTime() - WEEK_MS;
  const monthStart = new Date(now.getFullYear(), now.getMonth(), 1).getTime();
  const completed = jobs.filter((job) => job.status === 'Completed');
  const inProgress = jobs.filter((job) => job.status === 'In Progress').length;
  const completedSince = (start) =>
    completed.filter((job) => job.updated_at && new Date(job.updated_at).getTime() >= start).length;
  const thisWeek = completedSince(weekStart);
  const thisMonth = completedSince(monthStart);

  if (thisWeek > 0) return `🎯 ${thisWeek} job${plural(thisWeek)} completed this week!`;
  if (thisMonth > 0) return `💪 ${thisMonth} job${plural(thisMonth)} completed this month!`;
  if (inProgress > 0) return `🚀 ${inProgress} job${plural(inProgress)} in progress - keep going!`;
  if (completed.length > 0) return `🏆 ${completed.length} total job${plural(completed.length)} completed!`;
  if (jobs.length > 0) return `📋 ${jobs.length} job${plural(jobs.length)} tracked - you're organized!`;
  return '';
}

export default function Header() {
  const config = useStore((state) => state.config);
  const projects = useStore((state) => state.projects);
  const [appVersion, setAppVersion] = useState('');
  const affirmation = useMemo(() => affirmationFor([...projects.values()], new Date()), [projects]);

  useEffect(() => {
    getVersion().then(setAppVersion, (error) => {
      console.error('Failed to get app version:', error);
      setAppVersion('1.0.0');
    });
  }, []);

  return (
    <div className="container mt-4">
      <div className="row mb-4 align-items-center header-row">
        <div className="col">
          <h1 className="display-6">
            <i className="bi bi-briefcase text-primary"></i>
            {' Vellora™'}
            {import.meta.env.DEV && ' DEV'}
            {appVersion && <span className="fs-6 text-muted ms-2">v{appVersion}</span>}
          </h1>
          <p className="text-muted">Manage your project files and clients</p>
          {affirmation && <div className="text-success fw-bold small mb-1">{affirmation}</div>}
        </div>
        <div className="col-auto header-logo">
          <div className="logo-placeholder">
            {config.company_logo ? (
              <img
                src={config.company_logo}
                alt="Company Logo"
                style={{
                  objectFit: 'contain',
                  maxHeight: `${config.logo_height || 80}px`,
                  maxWidth: `${config.logo_width || 200}px`,
                }}
              />
            ) : (
              <span className="text-muted">
                <i className="bi bi-building"></i> Your Logo
              </span>
            )}
          </div>
        </div>
      </div>
    </div>
  );
}
