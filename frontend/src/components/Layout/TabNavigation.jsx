// The developer test screen is a tab of development builds only.
const TABS = [
  { id: 'jobs', label: 'Jobs', icon: 'bi-briefcase' },
  { id: 'crm', label: 'CRM', icon: 'bi-people' },
  { id: 'settings', label: 'Settings', icon: 'bi-gear' },
  ...(import.meta.env.DEV ? [{ id: 'tests', label: 'Tests', icon: 'bi-check2-square' }] : []),
  { id: 'help', label: 'Help', icon: 'bi-question-circle' },
];

export default function TabNavigation({ activeTab, onTabChange }) {
  return (
    <div className="container">
      <ul className="nav nav-tabs mb-4" role="tablist">
        {TABS.map((tab) => (
          <li key={tab.id} className="nav-item" role="presentation">
            <button
              type="button"
              role="tab"
              className={tab.id === activeTab ? 'nav-link active' : 'nav-link'}
              onClick={() => onTabChange(tab.id)}
            >
              <i className={`bi ${tab.icon}`}></i> {tab.label}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}
