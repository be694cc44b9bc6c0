// A dialog drawn as always-open markup over a dimmed page: a screen mounts it only while it is
// open, so Bootstrap's modal script plays no part, and a click on the backdrop does nothing.
export function Modal({ size, children }) {
  return (
    <div className="modal show d-block" tabIndex="-1" style={{ backgroundColor: 'rgba(0, 0, 0, 0.5)' }}>
      <div className={`modal-dialog modal-${size}`}>
        <div className="modal-content">{children}</div>
      </div>
    </div>
  );
}

// The dialog's title with its icon, and the close button.
export function ModalHeader({ icon, title, onClose }) {
  return (
    <div className="modal-header">
      <h5 className="modal-title">
        <i className={`bi ${icon} me-2`}></i>
        {title}
      </h5>
      <button type="button" className="btn-close" aria-label="Close" onClick={onClose}></button>
    </div>
  );
}
