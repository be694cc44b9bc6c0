// A card under a header that holds its title (after an icon, when it has one) and, at the right,
// an optional action such as a button.
export default function Card({ className, icon, title, heading: Heading = 'h5', action, bodyClassName, children }) {
  return (
    <div className={className ? `card ${className}` : 'card'}>
      <div className={action ? 'card-header d-flex justify-content-between align-items-center' : 'card-header'}>
        <Heading className="mb-0">
          {icon && <i className={`bi ${icon} me-2`}></i>}
          {title}
        </Heading>
        {action}
      </div>
      <div className={bodyClassName ? `card-body ${bodyClassName}` : 'card-body'}>{children}</div>
    </div>
  );
}
