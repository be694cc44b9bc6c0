import { Component } from 'react';

function errorText(error) {
  return error instanceof Error ? error.message : String(error);
}

// Stands in for one screen whose drawing failed, so the rest of the window stays usable: a fault
// in one screen (data of an unexpected shape, say) must never leave the whole window blank.
// Reload loads the page again, which reads every record afresh.
export default class ScreenBoundary extends Component {
  state = { failed: false, error: null };

  static getDerivedStateFromError(error) {
    return { failed: true, error };
  }

  componentDidCatch(error, info) {
    console.error('Error drawing screen:', error, info.componentStack);
  }

  render() {
    const { failed, error } = this.state;
    if (!failed) return this.props.children;
    return (
      <div className="container my-3">
        <div className="alert alert-danger" role="alert">
          <p className="mb-2">
            <i className="bi bi-exclamation-triangle me-2"></i>
            This part of the window could not be drawn: {errorText(error)}
          </p>
          <button type="button" className="btn btn-sm btn-outline-danger" onClick={() => window.location.reload()}>
            <i className="bi bi-arrow-clockwise me-1"></i>
            Reload
          </button>
        </div>
      </div>
    );
  }
}
