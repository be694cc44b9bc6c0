export default function App() {
  return <div className="container mt-4"><h1 className="display-6">Vellora</h1></div>;
}
