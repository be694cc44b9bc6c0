import { surveyScheduler } from '../../utils/surveyScheduler';

const HIGHLIGHTS = [
  { icon: 'bi-clock', upper: 'Takes only', lower: '2-3 minutes' },
  { icon: 'bi-shield-check', upper: 'Anonymous &', lower: 'Secure' },
  { icon: 'bi-lightbulb', upper: 'Shapes future', lower: 'Features' },
];

// Drawn as always-open markup over a dimmed page; the frame mounts it only while a
// reminder is due, so Bootstrap's modal script plays no part.
export default function SurveyReminder({ onNavigateToSurvey, onClose }) {
  const takeSurvey = () => {
    surveyScheduler.markSurveyShown();
    onNavigateToSurvey();
    onClose();
  };
  const remindLater = () => {
    surveyScheduler.postponeSurvey(7);
    onClose();
  };
  const dontAskAgain = () => {
    surveyScheduler.disableSurveys(90);
    onClose();
  };

  return (
    <div
      className="modal show d-block"
      style={{ backgroundColor: 'rgba(0,0,0,0.5)' }}
      tabIndex="-1"
      role="dialog"
      aria-modal="true"
      aria-labelledby="survey-reminder-title"
    >
      <div className="modal-dialog modal-dialog-centered">
        <div className="modal-content">
          <div className="modal-header bg-primary text-white">
            <h5 className="modal-title" id="survey-reminder-title">
              <i className="bi bi-bar-chart me-2"></i>Help Us Improve Vellora
            </h5>
            <button
              type="button"
              className="btn-close btn-close-white"
              aria-label="Close"
              onClick={onClose}
            ></button>
          </div>
          <div className="modal-body">
            <div className="text-center mb-3">
              <i className="bi bi-heart-fill text-danger fs-1"></i>
              <h5 className="mt-2">We Value Your Feedback!</h5>
              <p className="text-muted">
                You've been using Vellora for a while now. Your experience and suggestions help
                us make it better for everyone.
              </p>
            </div>
            <div className="row g-2 mb-3">
              {HIGHLIGHTS.map(({ icon, upper, lower }) => (
                <div className="col-4" key={icon}>
                  <div className="border rounded p-2 text-center h-100">
                    <i className={`bi ${icon} fs-4 text-primary`}></i>
                    <div className="small text-muted">{upper}</div>
                    <div className="fw-bold">{lower}</div>
                  </div>
                </div>
              ))}
            </div>
            <div className="alert alert-info mb-0">
              <i className="bi bi-info-circle me-2"></i>
              <small>
                <strong>What we ask about:</strong> Your satisfaction, most/least used features,
                suggestions for improvements, and overall experience.
              </small>
            </div>
          </div>
          <div className="modal-footer justify-content-between">
            <button
              type="button"
              className="btn btn-outline-secondary btn-sm"
              title="Don't ask again for 90 days"
              onClick={dontAskAgain}
            >
              <i className="bi bi-x-circle me-1"></i>Don't Ask Again
            </button>
            <div>
              <button
                type="button"
                className="btn btn-outline-primary btn-sm me-2"
                onClick={remindLater}
              >
                <i className="bi bi-clock me-1"></i>Remind Later
              </button>
              <button type="button" className="btn btn-primary" onClick={takeSurvey}>
                <i className="bi bi-bar-chart me-1"></i>Take Survey (2 min)
              </button>
            </div>
          </div>
        </div>
      </div>
    </div>
  );
}
