import { lazy, Suspense, useEffect, useRef, useState } from 'react';
import { recordsById, useStore } from './store/useStore';
import { backendService } from './services/backendService';
import { applyTheme } from './utils/theme';
import { surveyScheduler } from './utils/surveyScheduler';
import Header from './components/Layout/Header';
import TabNavigation from './components/Layout/TabNavigation';
import Toolbar from './features/jobs/Toolbar';
import JobsTab from './features/jobs/JobsTab';
import ClientsTab from './components/Clients/ClientsTab';
import SettingsTab from './components/Settings/SettingsTab';
import HelpTab from './components/Help/HelpTab';
import SurveyReminder from './components/Help/SurveyReminder';
import ScreenBoundary from './components/Shared/ScreenBoundary';

// Development builds only; a production build leaves the screen, and its chunk, out.
const TestsTab = import.meta.env.DEV ? lazy(() => import('./components/Tests/TestsTab')) : null;

function TabScreen({ tab }) {
  switch (tab) {
    case 'crm':
      return <ClientsTab />;
    case 'settings':
      return <SettingsTab />;
    case 'help':
      return <HelpTab />;
    case 'tests':
      if (TestsTab) {
        return (
          <Suspense fallback={<div>Loading tests...</div>}>
            <TestsTab />
          </Suspense>
        );
      }
      return <JobsTab />;
    default:
      return <JobsTab />;
  }
}

// A failed jobs or clients request discards all three results; the frame then shows the
// initial (empty) store.
async function loadAppData() {
  const { setLoading, setProjects, setClients, setConfig } = useStore.getState();
  setLoading(true);
  try {
    const [projects, clients, config] = await Promise.all([
      backendService.getProjects(),
      backendService.getClients(),
      backendService.loadAllConfig(),
    ]);
    setProjects(recordsById(projects));
    setClients(recordsById(clients));
    setConfig(config);
  } catch (error) {
    console.error('Error initializing app:', error);
  } finally {
    setLoading(false);
  }
}

function LoadingScreen() {
  return (
    <div className="min-vh-100 d-flex justify-content-center align-items-center">
      <div className="text-center">
        <div className="spinner-border text-primary mb-3" role="status">
          <span className="visually-hidden">Loading...</span>
        </div>
        <h5 className="text-muted">Loading Vellora...</h5>
      </div>
    </div>
  );
}

export default function App() {
  // Only what the frame itself uses: a keystroke in the search must not draw the whole frame again.
  const isLoading = useStore((state) => state.isLoading);
  const theme = useStore((state) => state.config.theme);
  const [activeTab, setActiveTab] = useState('jobs');
  const [showSurveyReminder, setShowSurveyReminder] = useState(false);
  const started = useRef(false);
  // The frame is first drawn with its data: until the start-up load has begun the loading screen
  // stands, so the window never shows (nor lays out) an empty frame first.
  const [loadBegun, setLoadBegun] = useState(false);

  useEffect(() => {
    // Strict mode runs effects twice in development; the start-up happens once.
    if (started.current) return;
    started.current = true;
    loadAppData();
    setLoadBegun(true);
    // Registered before the first check, so a survey due at start-up shows at start-up.
    surveyScheduler.onSurveyDue(() => {
      if (!surveyScheduler.areSurveysDisabled()) setShowSurveyReminder(true);
    });
    surveyScheduler.init();
  }, []);

  useEffect(() => {
    applyTheme(theme);
  }, [theme]);

  if (isLoading || !loadBegun) return <LoadingScreen />;

  return (
    <div className="min-vh-100">
      <ScreenBoundary>
        <Header />
      </ScreenBoundary>
      <TabNavigation activeTab={activeTab} onTabChange={setActiveTab} />
      {activeTab === 'jobs' && (
        <ScreenBoundary>
          <Toolbar />
        </ScreenBoundary>
      )}
      <div className="tab-content">
        <div className="tab-pane fade show active">
          {/* Keyed by the tab, so a switch draws the new screen afresh, past any earlier fault. */}
          <ScreenBoundary key={activeTab}>
            <TabScreen tab={activeTab} />
          </ScreenBoundary>
        </div>
      </div>
      {showSurveyReminder && (
        <SurveyReminder onNavigateToSurvey={() => setActiveTab('help')} onClose={() => setShowSurveyReminder(false)} />
      )}
    </div>
  );
}
